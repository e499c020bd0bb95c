// The help pages of the topics the screens open, and the file filters of the dialogs.
#include <QApplication>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/HelpViewer.h"
#include "platform/QtDialogs.h"

namespace {

// The first visible help browser among the top-level windows, or null where none is shown.
QTextBrowser* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

TEST(Help, EachTopicOpensItsOwnPageInOneHelpWindow) {
    const struct {
        int topic;
        const char* title;
    } cases[] = {{232, "Pinfall entry"}, {233, "Line-score entry"}, {0, "Lanekeep Help"}};
    for (const auto& c : cases) {
        HelpViewer::showTopic(c.topic);
        QTextBrowser* window = helpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->documentTitle(), QString::fromLatin1(c.title)) << c.topic;
        EXPECT_FALSE(window->toPlainText().trimmed().isEmpty()) << c.topic;
    }
    // Counting every help browser, visible or not, shows that the three topics reused one window
    // instead of opening new ones.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<QTextBrowser*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    helpWindow()->close();
}

TEST(FileDialogs, FiltersAsTheScreensWriteThemBecomeQtFilters) {
    EXPECT_EQ(toQtFilter("Text Files (*.txt)|*.txt"), "Text Files (*.txt)");
    // Description and pattern pairs split by pipes become "description (pattern)" joined by ";;",
    // with the spaces around each pipe trimmed.
    EXPECT_EQ(toQtFilter("Text | *.txt | All Files | *.*"), "Text (*.txt);;All Files (*.*)");
}

}  // namespace
