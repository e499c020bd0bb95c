/*
 * Builds the Qt controls and menu entries used by the shell's screens. Each builder creates the
 * widget under its parent, sets its object name and any caption or tool tip from Latin-1 text, and
 * returns it for the caller to lay out. The parent owns each widget it is given. Both menu
 * overloads pass through one shared helper, so a menu and the action that opens it always get the
 * same name. The remaining helpers set tab order across a list, clear radio options, raise the
 * About box, and turn a Yes/No message box into a bool.
 */
#include "shell/Forms.h"

#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/RecordingLogo.h"
#include "shell/ShellForms.h"

namespace Forms {

QLabel* title(QWidget* parent, const char* name, const char* caption) {
    QLabel* l = ShellForms::title(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLabel* logo(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(recordingLogo(56));
    return l;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

TextBox* box(QWidget* parent, const char* name, const char* toolTip) {
    auto* b = new TextBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    // A null tool tip leaves the box without one; readOnlyBox relies on this by passing none.
    if (toolTip)
        b->setToolTip(QString::fromLatin1(toolTip));
    return b;
}

TextBox* readOnlyBox(QWidget* parent, const char* name) {
    TextBox* b = box(parent, name);
    b->setReadOnly(true);
    // Clicking still focuses the box, so its text can be selected and copied, but Tab skips it.
    b->setFocusPolicy(Qt::ClickFocus);
    QPalette p = b->palette();
    // Painting the edit area in the window colour makes the box blend into the screen, so it does
    // not look editable.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    b->setPalette(p);
    return b;
}

MemoBox* memo(QWidget* parent, const char* name, const char* toolTip) {
    auto* m = new MemoBox(parent);
    m->setObjectName(QString::fromLatin1(name));
    if (toolTip)
        m->setToolTip(QString::fromLatin1(toolTip));
    m->setFixedHeight(62);
    return m;
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption, const char* toolTip) {
    auto* o = new QRadioButton(QString::fromLatin1(caption), parent);
    o->setObjectName(QString::fromLatin1(name));
    if (toolTip)
        o->setToolTip(QString::fromLatin1(toolTip));
    return o;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* toolTip) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(toolTip));
    // With auto-default off, pressing Enter while this button has focus does not press it as a
    // dialog default.
    b->setAutoDefault(false);
    b->setMinimumWidth(128);
    return b;
}

namespace {

QMenu* named(QMenu* m, const char* name) {
    m->setObjectName(QString::fromLatin1(name));
    // The item that opens the menu carries the name too, as every other item of the screen does.
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

}  // namespace

QMenu* menu(QMenuBar* bar, const char* name, const char* caption) {
    return named(bar->addMenu(QString::fromLatin1(caption)), name);
}

QMenu* menu(QMenu* parent, const char* name, const char* caption) {
    return named(parent->addMenu(QString::fromLatin1(caption)), name);
}

QAction* item(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void tabOrder(std::initializer_list<QWidget*> widgets) {
    // Each widget is chained after the one before it. For example, {a, b, c} sets a→b and b→c. An
    // empty list or a single widget sets nothing.
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void deselect(std::initializer_list<QRadioButton*> options) {
    for (QRadioButton* o : options) {
        // An exclusive group never lets its last checked option go without this.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

void showAbout() {
    const QString about = QStringLiteral("frmAbout");
    // When no About screen is registered, nothing is loaded or shown.
    if (!Screens::isRegistered(about))
        return;
    Show_About();
    // The lookup can return null, so the box is raised and activated only if it is found.
    if (Screen* box = Screens::find(about)) {
        box->raise();
        box->activateWindow();
    }
}

bool ask(const QString& text, const QString& title, MsgIcon icon, MsgDefault defaultButton) {
    // Any answer other than Yes gives false.
    return msgBox(text, MsgButtons::YesNo, icon, title, defaultButton) == MsgAnswer::Yes;
}

}  // namespace Forms
