#pragma once
// The hourglass pointer over one screen for the length of a long operation. Only that screen's
// window shows it: a box opened meanwhile is a window of its own and keeps the normal pointer
// while it waits for the user's answer.

#include <QCursor>
#include <QPointer>
#include <QWidget>

class Hourglass {
public:
    // Over the window of `screen`, or of the active screen when none is given.
    explicit Hourglass(QWidget* screen = nullptr);
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    QPointer<QWidget> window_;
    bool hadOwnPointer_ = false;
    QCursor previous_;
};
