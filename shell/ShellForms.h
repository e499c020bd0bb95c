#pragma once
// Builders shared by the shell's screens: the large title and the menus and items of a menu
// bar, each control named after itself so that other screens and tests find it.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

namespace ShellForms {

// The large caption at the top of a screen, in the program's title colour.
QLabel* title(QWidget* parent, const QString& name, const QString& caption);
// A menu of the window's menu bar, or a submenu of `parent` when one is given.
QMenu* menu(QMainWindow* window, QMenu* parent, const QString& caption, const QString& name);
// A named item of `menu`; its shortcut works wherever the window has the focus, not only while
// the menu is open.
QAction* namedItem(QMainWindow* window, QMenu* menu, const QString& caption, const QString& name);

// An item whose choice runs the window's handler.
template <class Window>
QAction* item(Window* window, QMenu* menu, const QString& caption, const QString& name,
              void (Window::*handler)()) {
    QAction* action = namedItem(window, menu, caption, name);
    QObject::connect(action, &QAction::triggered, window, handler);
    return action;
}

}  // namespace ShellForms
