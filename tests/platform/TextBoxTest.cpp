// The entry box selects its whole text when the focus arrives and tells when it leaves.
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/TextBox.h"

namespace {

// The ball box's arrival and leaving signals are counted, so that each focus move can be checked
// for exactly one signal.
TEST(TextBox, SelectsItsTextOnEntryAndSignalsArrivalAndLeaving) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtLaneNum = new TextBox(&window);
    auto* txtBallUsed = new TextBox(&window);
    layout->addWidget(txtLaneNum);
    layout->addWidget(txtBallUsed);
    txtLaneNum->setText(QStringLiteral("17"));
    txtBallUsed->setText(QStringLiteral("Hammer"));
    int arrived = 0;
    int left = 0;
    QObject::connect(txtBallUsed, &TextBox::gotFocus, [&] { ++arrived; });
    QObject::connect(txtBallUsed, &TextBox::lostFocus, [&] { ++left; });
    window.show();
    QApplication::setActiveWindow(&window);  // no window manager activates it
    window.activateWindow();
    // Focus events reach only an active window, so the pending show and activation events run
    // before any focus is moved.
    QApplication::processEvents();

    // Focus starts in the lane box, so moving to the ball box is a real focus change. The cursor
    // at 2 would leave no selection if arrival did not select everything.
    txtLaneNum->setFocus(Qt::OtherFocusReason);
    txtBallUsed->setCursorPosition(2);
    txtBallUsed->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(txtBallUsed->selectedText(), "Hammer");
    EXPECT_EQ(arrived, 1);

    // Tabbing back gives the ball box exactly one leave signal and selects the lane box's whole
    // text, "17", in the same way.
    txtLaneNum->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(txtLaneNum->selectedText(), "17");
}

}  // namespace
