// Test helper: runs the program's start-up on a data folder as a process of its own, and prints
// every box it shows and how start-up ended. It answers No to the check question and the first
// button to every other box. A start-up that carries on prints the number of events it reads,
// then keeps running (holding its lock and its database) until its input is closed.
//   startup_child <data folder> [start at]
// With a start time (milliseconds since the epoch), start-up waits for it, so that copies
// started one after another begin together.
// Output lines: "box<TAB>title<TAB>text" (line breaks in the text as "|"), then "ended" or
// "running<TAB>events read".
#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/AllScreens.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "shell/LKP_Startup.h"

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class PrintedDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest& r) override {
        say(QStringLiteral("box\t%1\t%2").arg(r.title, QString(r.text).replace('\n', '|')));
        if (r.title == QLatin1String("Database Check"))
            return MsgAnswer::No;
        // The first button of each set, but Cancel for Retry, which could ask again and again.
        constexpr int Answers[] = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::Yes, MsgAnswer::Cancel};
        return Answers[int(r.buttons)];
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {
        say(QStringLiteral("ended"));
        std::exit(0);
    }
    void endProgramFailed() override {
        say(QStringLiteral("ended"));
        std::exit(1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_child <data folder>\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Lanekeep"));
    registerAllScreens();
    PrintedDialogs boxes;
    setDialogs(&boxes);
    DataFolder::setOverride(QString::fromLocal8Bit(argv[1]));
    if (argc > 2) {
        const qint64 wait = QByteArray(argv[2]).toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(quint64(wait));
    }
    if (!Main()) {
        say(QStringLiteral("ended"));
        return 0;
    }
    QString events;
    try {
        events =
            QString::number(Recordset(QStringLiteral("SELECT * FROM tblEventInfo")).recordCount());
    } catch (const AppError& e) {
        events = QStringLiteral("error ") + e.description();
    }
    say(QStringLiteral("running\t") + events);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
