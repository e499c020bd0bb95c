#pragma once
// Every modal box, file dialog, help call, editor launch and program end goes through one
// service, so that tests can script the user's answers and see every box the program shows.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

enum class MsgButtons { OK, OKCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgDefault { First, Second };

// Answers as the message box returns them.
namespace MsgAnswer {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace MsgAnswer

struct MessageBoxRequest {
    QString text;  // lines joined by "\n"
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    MsgDefault defaultButton = MsgDefault::First;
    QString title;
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;         // "Text (*.txt) | *.txt" as the screens give it
    QString initialFolder;  // first folder shown
    QString fileName;       // proposed or last chosen name
};

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // Empty text when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // The chosen file's full path, or nothing when the user cancels.
    virtual std::optional<QString> fileDialog(const FileDialogRequest& request) = 0;
    // topic 0 opens the contents page.
    virtual void showHelp(int topic) = 0;
    // Starts the text editor on a file without waiting for it; false when none could start.
    virtual bool startEditor(const QString& path) = 0;
    // Ends the program at once; no screen's closing step runs. Test doubles record it and return.
    virtual void endProgram() = 0;
    // The same for a program that cannot go on (a database it cannot use, a connection it lost):
    // it ends with a status that says so, so that whoever started it can tell.
    virtual void endProgramFailed() { endProgram(); }
};

DialogService& dialogs();
// Replaces the service (tests); returns the previous one. Ownership stays with the caller.
DialogService* setDialogs(DialogService* service);

// Shorthand for the common case.
int msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
           MsgDefault defaultButton = MsgDefault::First);

// Help topics of our help pages.
namespace HelpTopic {
constexpr int Contents = 0;
constexpr int PinfallEntry = 232;
constexpr int LineScoreEntry = 233;
}  // namespace HelpTopic
