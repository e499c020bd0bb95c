/*
 * Builders that create labels, menus and actions owned by their parents, naming each so that it
 * can be found by name later.
 */
#include "shell/ShellForms.h"

#include <QMenuBar>

namespace ShellForms {

QLabel* title(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #1c3272;"));
    return label;
}

QMenu* menu(QMainWindow* window, QMenu* parent, const QString& caption, const QString& name) {
    // A null parent puts the menu on the window's menu bar. Its action gets the same name, so the
    // menu can be found among actions too.
    QMenu* m = parent ? parent->addMenu(caption) : window->menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* namedItem(QMainWindow* window, QMenu* menu, const QString& caption, const QString& name) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // The action stays owned by the menu; the window only lists it as well.
    window->addAction(action);
    return action;
}

}  // namespace ShellForms
