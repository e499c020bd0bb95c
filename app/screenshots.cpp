// Renders the program's screens headless into PNG files, with sample data, so that their
// layout can be looked at without a display:  lanekeep-screens [output folder]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/AllScreens.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"

namespace {

// Answers every box with its default button, and shows nothing.
class SilentDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest& r) override {
        const bool second = r.defaultButton == MsgDefault::Second;
        switch (r.buttons) {
            case MsgButtons::OK:
                return MsgAnswer::OK;
            case MsgButtons::OKCancel:
                return second ? MsgAnswer::Cancel : MsgAnswer::OK;
            case MsgButtons::YesNo:
                return second ? MsgAnswer::No : MsgAnswer::Yes;
            case MsgButtons::RetryCancel:
                return MsgAnswer::Cancel;
        }
        return MsgAnswer::OK;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}
};

// A league night of three games, two of them stored; returns the event's key.
qint32 sampleEvent() {
    Recordset event(QStringLiteral("SELECT * FROM tblEventInfo"));
    event.addNew();
    event.setField(QStringLiteral("fldEventName"), QStringLiteral("Tuesday Night Mixed League"));
    event.setField(QStringLiteral("fldDateBowled"), QDate(2006, 3, 14));
    event.setField(QStringLiteral("fldEventType"), QStringLiteral("LEAGUE"));
    event.setField(QStringLiteral("fldCenterName"), QStringLiteral("O'Neil Lanes"));
    event.setField(QStringLiteral("fldCenterLoc"), QStringLiteral("Springfield"));
    event.setField(QStringLiteral("fldNumGames"), 3);
    event.setField(QStringLiteral("fldGmsRecorded"), 2);
    event.setField(QStringLiteral("fldSeriesTot"), 381);
    event.setField(QStringLiteral("fldSeriesAvg"), 190.5);
    event.setField(QStringLiteral("fldComment"), QStringLiteral("New ball, first night out."));
    event.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
    event.update();
    const qint32 key = event.field(QStringLiteral("fldSessionNum")).toInt();
    Recordset games(QStringLiteral("SELECT * FROM tblGameInfo"));
    const int scores[] = {178, 203};
    for (int g = 1; g <= 2; ++g) {
        games.addNew();
        games.setField(QStringLiteral("fldSessionNum"), key);
        games.setField(QStringLiteral("fldGameNum"), g);
        games.setField(QStringLiteral("fldStartLane"), 7 + g - 1);
        games.setField(QStringLiteral("fldLeftLane"), 7);
        games.setField(QStringLiteral("fldRightLane"), 8);
        games.setField(QStringLiteral("fldLanePair"), QStringLiteral("7-8"));
        games.setField(QStringLiteral("fldGameScore"), scores[g - 1]);
        games.setField(QStringLiteral("fldScoreType"), QStringLiteral("L"));
        games.setField(QStringLiteral("fldLaneCond"), QStringLiteral("Dry outside, heavy middle"));
        games.setField(QStringLiteral("fldComment"), QStringLiteral("Moved two boards left"));
        games.setField(QStringLiteral("fldFrmsRecorded"), 0);
        games.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
        games.setField(QStringLiteral("fldBowlHand"), QStringLiteral("N"));
        games.update();
    }
    return key;
}

Screen* openOverMain(const QString& name, qint16 mode, qint32 session) {
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.EntryMode = mode;
    lkp.CurrentSessionNum = session;
    return Screens::load(name);
}

struct Shot {
    QString file;
    std::function<Screen*()> open;  // opens the screen as a user would see it
};

QList<Shot> shots() {
    return {
        {QStringLiteral("main-menu"), [] { return Screens::show(QStringLiteral("frmMain")); }},
        {QStringLiteral("about"),
         [] {
             Screens::show(QStringLiteral("frmMain"));
             return Screens::load(QStringLiteral("frmAbout"));
         }},
        {QStringLiteral("database-tools"),
         [] { return Screens::show(QStringLiteral("frmDBTools")); }},
        {QStringLiteral("event"),
         [] { return openOverMain(QStringLiteral("frmEvent"), EntryModes::Edit, sampleEvent()); }},
        {QStringLiteral("game"),
         [] { return openOverMain(QStringLiteral("frmGame"), EntryModes::Edit, sampleEvent()); }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanekeep"));
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(outDir);

    QTemporaryDir data;
    DataFolder::setOverride(data.path());
    Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    SilentDialogs silent;
    setDialogs(&silent);
    lkp.TodayDate = QDate::currentDate();
    registerAllScreens();

    for (const Shot& shot : shots()) {
        Screen* s = shot.open();
        QApplication::processEvents();
        const QString path = outDir + QLatin1Char('/') + shot.file + QStringLiteral(".png");
        if (!s->grab().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        Screens::unloadAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Database::close();
    return 0;
}
