#pragma once
// Scripted dialogs that note, at the moment each box is shown, the pointer over a screen and over
// a box that opens over it (a program-wide pointer shows over both).

#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QMessageBox>
#include <QWidget>

#include "ScriptedDialogs.h"

class PointerWatch : public ScriptedDialogs {
public:
    explicit PointerWatch(QWidget* screen) : screen_(screen) {}
    int messageBox(const MessageBoxRequest& request) override {
        QMessageBox box(screen_);
        const QCursor* everywhere = QGuiApplication::overrideCursor();
        overScreen << (everywhere ? everywhere->shape() : screen_->cursor().shape());
        overBox << (everywhere ? everywhere->shape() : box.cursor().shape());
        return ScriptedDialogs::messageBox(request);
    }
    QList<Qt::CursorShape> overScreen;
    QList<Qt::CursorShape> overBox;

private:
    QWidget* screen_;
};
