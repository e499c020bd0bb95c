// Test helper: runs a handheld import or an event deletion in a data folder of its own, to be
// killed in the middle of it. Says "started" when the work begins, "done" when it ended; with a
// box title, it stops at that box and waits to be killed there.
//   killed_run import <data folder> [<title of the box to wait at>]
//   killed_run delete <data folder> <event key>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "handheld/SyncPDARun.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "retrieval/EventListRecord.h"
#include "shell/LKP_Globals.h"

namespace {

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Yes to deleting the imported records on the handheld, No to every other question, OK to the
// rest; every box is named on stderr so that a failing test shows what the child met.
class Answers : public DialogService {
public:
    explicit Answers(QString waitAt) : waitAt_(std::move(waitAt)) {}
    int messageBox(const MessageBoxRequest& r) override {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(r.title), qPrintable(r.text));
        if (!waitAt_.isEmpty() && r.title == waitAt_) {
            say("waiting");
            for (;;)
                QThread::sleep(1);
        }
        if (r.buttons != MsgButtons::YesNo)
            return MsgAnswer::OK;
        return r.title == QLatin1String("Delete PDA Data") ? MsgAnswer::Yes : MsgAnswer::No;
    }
    QString inputBox(const QString&, const QString&, const QString&) override {
        return QStringLiteral("01/01/2005");
    }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}

private:
    QString waitAt_;
};

class NoScreen : public SyncScreen {
    void hideForRun() override {}
    void restorePointer() override {}
    void showAfterRun() override {}
    void closeToMainMenu() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != "import" && args[1] != "delete") ||
        (args[1] == "delete" && args.size() < 4)) {
        std::fprintf(stderr, "usage: killed_run import <folder> [<box>] | delete <folder> <key>\n");
        return 2;
    }
    Answers answers(args[1] == "import" && args.size() > 3 ? args[3] : QString());
    setDialogs(&answers);
    DataFolder::setOverride(args[2]);
    try {
        Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    } catch (const AppError& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    if (args[1] == "import") {
        NoScreen screen;
        SyncPDARun run(screen);
        say("started");
        const bool complete = run.run() == SyncPDARun::Outcome::Complete;
        say(complete ? "done" : "failed");
        return complete ? 0 : 1;
    }
    lkp.CurrentSessionNum = args[3].toInt();
    EventListRecord record;
    ErrorScope err(QStringLiteral("killed_run, delete."));
    say("started");
    record.deleteWholeEvent(QStringLiteral("the event"), err);
    say(err.failed() ? "failed" : "done");
    return err.failed() ? 1 : 0;
}
