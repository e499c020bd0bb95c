#pragma once
// The entry box of the screens: its whole text is selected when it receives the focus, and the
// screens hear of focus arriving and leaving (their GotFocus and LostFocus handlers).

#include <QLineEdit>

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
