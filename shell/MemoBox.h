#pragma once
// The several-line entry box of the record screens (comments, lane condition): like the one-line
// box it selects its whole text on entry and tells the screen when the focus arrives and leaves;
// Tab moves on to the next control instead of typing a tab.

#include <QPlainTextEdit>

class MemoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

signals:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
