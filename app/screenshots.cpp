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
#include "recording/frmFrame.h"
#include "shell/LKP_Globals.h"

namespace {

// Set while a screen is walked to the state it is shown in: every question is then answered
// with its second button (No, Cancel), so that the screen stays where it is.
bool stayOnScreen = false;

// Answers every box with its default button, and shows nothing.
class SilentDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest& r) override {
        const bool second = stayOnScreen || r.defaultButton == MsgDefault::Second;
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

// The sample event's game 1 with stored frames; `scoreType` "P" stores them ball by ball.
void sampleFrames(qint32 key, const QString& scoreType, int count) {
    struct F {
        int lane;
        const char* ball;
        const char* foot;
        const char* target;
        const char *first, *second, *fill, *marks;
    };
    const F frames[] = {
        {7, "Hammer", "20", "10", "X", "", "", "X"},
        {8, "Hammer", "20", "10", "4-7-10", "/", "", "7/"},
        {7, "Hammer", "21", "10", "2-4-5", "4", "", "72"},
        {8, "Hammer", "21", "10", "X", "", "", "X"},
        {7, "Hammer", "21", "10", "X", "", "", "X"},
        {8, "Spare ball", "22", "11", "10", "/", "", "9/"},
        {7, "Spare ball", "22", "11", "1-2-4-7", "1-2", "", "63"},
        {8, "Hammer", "20", "10", "X", "", "", "X"},
        {7, "Hammer", "20", "10", "7", "/", "", "9/"},
        {8, "Hammer", "20", "10", "X", "7-10", "/", "X8/"},
    };
    Recordset game(QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ? AND "
                                  "fldGameNum = 1"),
                   {key});
    game.setField(QStringLiteral("fldScoreType"), scoreType);
    game.update();
    Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo"));
    for (int n = 1; n <= count; ++n) {
        const F& f = frames[n - 1];
        const bool pinfall = scoreType == QLatin1String("P");
        rs.addNew();
        rs.setField(QStringLiteral("fldSessionNum"), key);
        rs.setField(QStringLiteral("fldGameNum"), 1);
        rs.setField(QStringLiteral("fldFrameNum"), n);
        rs.setField(QStringLiteral("fldLaneBowled"), f.lane);
        rs.setField(QStringLiteral("fldBallUsed"), QString::fromLatin1(f.ball));
        rs.setField(QStringLiteral("fldFootPos"), QString::fromLatin1(f.foot));
        rs.setField(QStringLiteral("fldLaneTgt"), QString::fromLatin1(f.target));
        rs.setField(QStringLiteral("fldFirstBallRes"), pinfall ? f.first : "");
        rs.setField(QStringLiteral("fldSecondBallRes"), pinfall ? f.second : "");
        rs.setField(QStringLiteral("fldFillBallRes"), pinfall ? f.fill : "");
        rs.setField(QStringLiteral("fldLineScore"), QString::fromLatin1(f.marks));
        rs.setField(QStringLiteral("fldComment"), n == 6 ? "Left the 10 pin again" : "");
        rs.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
        rs.update();
    }
}

// The frame screen on game 1 of a sample event, walked forward through its stored frames as
// the user would with Next Frame (and past the last one, which scores the game).
Screen* openFrames(const QString& scoreType, int stored, int nextClicks) {
    const qint32 key = sampleEvent();
    sampleFrames(key, scoreType, stored);
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.CurrentSessionNum = key;
    lkp.CurrentGameNum = 1;
    lkp.AltLanes = true;
    stayOnScreen = true;
    auto* f = Screens::load<frmFrame>(QStringLiteral("frmFrame"));
    for (int i = 0; i < nextClicks; ++i)
        f->cmdNextFrame_Click();
    stayOnScreen = false;
    return f;
}

// A new fifth frame being entered ball by ball after four stored ones.
Screen* framePinfall() {
    Screen* s = openFrames(QStringLiteral("P"), 4, 3);
    auto* f = static_cast<frmFrame*>(s);
    stayOnScreen = false;
    f->cmdNextFrame_Click();  // "Do you want to add another frame?" Yes
    f->txtComment->setText(QStringLiteral("Pulled it"));
    f->optFirstNo->click();
    for (int pin : {2, 4, 5})
        f->chkFirstPinfall[pin]->click();
    f->cmdFirstDone->click();
    f->optSecondNo->click();
    f->chkSecondPinfall[4]->click();
    return f;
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
        {QStringLiteral("frame-pinfall"), framePinfall},
        {QStringLiteral("frame-pinfall-scored"),
         [] { return openFrames(QStringLiteral("P"), 10, 10); }},
        {QStringLiteral("frame-linescore"), [] { return openFrames(QStringLiteral("L"), 10, 10); }},
        {QStringLiteral("sync-pda"),
         [] { return openOverMain(QStringLiteral("frmSyncPDA"), lkp.EntryMode, 0); }},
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
