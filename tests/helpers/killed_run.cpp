// Test helper: runs a handheld import or an event deletion in a data folder of its own, to be
// killed in the middle of it. Says "started" when the work begins, "done" when it ended; with a
// box title, it stops at that box and waits to be killed there.
//   killed_run import <data folder> [<title of the box to wait at>]
//   killed_run delete <data folder> <event key>
// Or it meets a full disk and goes on in the same session once a file is removed to free room:
//   killed_run import-again <data folder> <file>: a failed import, then the same files again
//   killed_run frames <data folder> <file> <event key>: frames of the event's game 1 saved one
//     by one until a save fails, then that frame again; says "stored N" or "failed N" of each
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "handheld/SyncPDARun.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "recording/FrameRecords.h"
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

bool import() {
    NoScreen screen;
    SyncPDARun run(screen);
    const bool complete = run.run() == SyncPDARun::Outcome::Complete;
    say(complete ? "done" : "failed");
    return complete;
}

bool saveFrame(FrameRecords& records, qint32 event, qint16 frame) {
    ErrorScope err(QStringLiteral("killed_run, frames."));
    FrameRow row;
    row.sessionNum = event;
    row.gameNum = 1;
    row.frameNum = frame;
    row.firstBallRes = QStringLiteral("X");
    row.lineScore = QStringLiteral("X");
    records.openFrames(event, 1);
    records.beginFrame();
    records.storeFrame(row, err);
    std::printf(err.failed() ? "failed %d\n" : "stored %d\n", frame);
    return !err.failed();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int needed = mode == "import"                             ? 3
                       : mode == "delete" || mode == "import-again" ? 4
                       : mode == "frames"                           ? 5
                                                                    : 0;
    if (needed == 0 || args.size() < needed) {
        std::fprintf(stderr,
                     "usage: killed_run import <folder> [<box>] | delete <folder> <key> | "
                     "import-again <folder> <file> | frames <folder> <file> <key>\n");
        return 2;
    }
    Answers answers(mode == "import" && args.size() > 3 ? args[3] : QString());
    setDialogs(&answers);
    DataFolder::setOverride(args[2]);
    try {
        Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    } catch (const AppError& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    say("started");
    if (mode == "import")
        return import() ? 0 : 1;
    if (mode == "import-again") {
        if (import())
            return 0;
        QFile::remove(args[3]);
        return import() ? 0 : 1;
    }
    if (mode == "frames") {
        FrameRecords records;
        qint16 frame = 1;
        while (saveFrame(records, args[4].toInt(), frame))
            ++frame;
        QFile::remove(args[3]);
        saveFrame(records, args[4].toInt(), frame);
        say("done");
        return 0;
    }
    lkp.CurrentSessionNum = args[3].toInt();
    EventListRecord record;
    ErrorScope err(QStringLiteral("killed_run, delete."));
    record.deleteWholeEvent(QStringLiteral("the event"), err);
    say(err.failed() ? "failed" : "done");
    return err.failed() ? 1 : 0;
}
