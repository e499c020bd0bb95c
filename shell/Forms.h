#pragma once
// Builders for the controls of the record, list and search screens, so that each control gets its
// name, caption, tool tip and look in one line and every screen looks alike.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>
#include <tuple>

#include "platform/Dialogs.h"
#include "platform/TextBox.h"
#include "shell/MemoBox.h"

namespace Forms {

// The large caption at the top of a screen.
QLabel* title(QWidget* parent, const char* name, const char* caption);
// The program's picture.
QLabel* logo(QWidget* parent, const char* name);
// A label whose access key moves the focus to `buddy`.
QLabel* label(QWidget* parent, const char* name, const char* caption, QWidget* buddy);
TextBox* box(QWidget* parent, const char* name, const char* toolTip = nullptr);
// A box that only the program writes: it can be read and copied, not typed in or tabbed to.
TextBox* readOnlyBox(QWidget* parent, const char* name);
MemoBox* memo(QWidget* parent, const char* name, const char* toolTip = nullptr);
// One option of a group; options of an array share the name and carry their index.
QRadioButton* option(QWidget* parent, const char* name, const char* caption,
                     const char* toolTip = nullptr);
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* toolTip);
QMenu* menu(QMenuBar* bar, const char* name, const char* caption);
// A submenu of `parent`.
QMenu* menu(QMenu* parent, const char* name, const char* caption);
QAction* item(QMenu* menu, const char* name, const char* caption);

// An item whose choice runs the window's handler.
template <class Window>
QAction* item(QMenu* menu, const char* name, const char* caption, Window* window,
              void (Window::*handler)()) {
    QAction* a = item(menu, name, caption);
    QObject::connect(a, &QAction::triggered, window, handler);
    return a;
}

// The Help menu that ends every screen's menu bar: "Lanekeep Help" on F1, then "&About". Only the
// names of the menu and of its About item differ from screen to screen.
template <class Window>
std::tuple<QMenu*, QAction*, QAction*> helpMenu(Window* window, const char* name,
                                                void (Window::*help)(), const char* aboutName,
                                                void (Window::*about)()) {
    QMenu* m = menu(window->menuBar(), name, "&Help");
    QAction* lkpHelp = item(m, "mnuLKPHelp", "Lanekeep Help", window, help);
    lkpHelp->setShortcut(QKeySequence(Qt::Key_F1));
    return {m, lkpHelp, item(m, aboutName, "&About", window, about)};
}

// Sets the tab order through the widgets in the order given.
void tabOrder(std::initializer_list<QWidget*> widgets);
// Clears every option of a group, leaving none selected.
void deselect(std::initializer_list<QRadioButton*> options);
// Loads the About box over the calling screen and brings it to the front.
void showAbout();
// A Yes/No question (the navigation and save questions of every screen); true on Yes.
bool ask(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question,
         MsgDefault defaultButton = MsgDefault::First);

}  // namespace Forms
