#pragma once
// The dialog service of the tests: every box the program shows is recorded and answered from
// a queue of expected boxes; a box nobody expected fails the test.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "platform/Dialogs.h"

struct ShownBox {
    QString kind;  // "message", "input", "file", "help", "editor", "end"
    MessageBoxRequest message;
    FileDialogRequest file;
    QString prompt;
    int topic = 0;
    QString path;
};

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();            // installs itself
    ~ScriptedDialogs() override;  // restores the previous service; fails on unused answers

    // The next message box must have this title (and, when given, contain this text); it is
    // answered with `answer`.
    ScriptedDialogs& expectBox(const QString& title, int answer = MsgAnswer::OK,
                               const QString& textContains = QString());
    ScriptedDialogs& expectInput(const QString& title, const QString& answer);
    // The next file dialog; nothing for a cancel.
    ScriptedDialogs& expectFile(std::optional<QString> answer);

    const std::vector<ShownBox>& shown() const { return shown_; }
    const ShownBox& last() const;
    // Message boxes only, in order.
    std::vector<MessageBoxRequest> messages() const;
    QStringList titles() const;
    bool programEnded() const { return ended_; }
    // Ended as a program that cannot go on, with a status that says it failed.
    bool programFailed() const { return failed_; }
    QStringList editorPaths() const;
    std::vector<int> helpTopics() const;
    int pending() const { return int(queue_.size()); }
    void clear();

    int messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void showHelp(int topic) override;
    bool startEditor(const QString& path) override;
    void endProgram() override;
    void endProgramFailed() override;

private:
    struct Expectation {
        QString kind;
        QString title;
        QString textContains;
        int answer = 0;
        QString text;
        std::optional<QString> file;
    };
    std::optional<Expectation> next(const QString& kind, const QString& title, const QString& text);
    std::deque<Expectation> queue_;
    std::vector<ShownBox> shown_;
    bool ended_ = false;
    bool failed_ = false;
    DialogService* previous_ = nullptr;
};
