/*
 * Puts the wait pointer on one top-level window for the object's lifetime, and on destruction
 * gives that window back its earlier pointer or none.
 */
#include "platform/Hourglass.h"

#include <QApplication>

#include "platform/Screen.h"

namespace {

QWidget* activeScreen() {
    // Without a widget application there is no window, and the constructor leaves the object doing
    // nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return Screens::top();
}

}  // namespace

Hourglass::Hourglass(QWidget* screen) {
    QWidget* target = screen ? screen->window() : activeScreen();
    if (!target)
        return;
    window_ = target;
    // WA_SetCursor tells whether the window had a pointer of its own; without one, the destructor
    // unsets the pointer instead of setting one.
    hadOwnPointer_ = target->testAttribute(Qt::WA_SetCursor);
    previous_ = target->cursor();
    target->setCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    if (!window_)
        return;
    if (hadOwnPointer_)
        window_->setCursor(previous_);
    else
        window_->unsetCursor();
}
