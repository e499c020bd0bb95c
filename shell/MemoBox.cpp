/*
 * Selects the whole text whenever the box gains focus and signals the screen on entry and on a
 * real departure of the focus.
 */
#include "shell/MemoBox.h"

#include <QFocusEvent>
#include <QTimer>

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MemoBox::setText(const QString& text) {
    // Writing the same text back would lose the cursor and the undo history for nothing.
    if (text != toPlainText())
        setPlainText(text);
}

void MemoBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    selectAll();
    // Selects again once pending events are handled, if the box still has focus, so a later event
    // that clears the selection is undone.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    emit gotFocus();
}

void MemoBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Focus lost to a popup or to another window does not count as leaving the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit lostFocus();
}
