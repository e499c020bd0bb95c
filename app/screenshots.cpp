// Renders the program's screens headless into PNG files, with sample data, so that their
// layout can be looked at without a display:  lanekeep-screens [output folder]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/AllScreens.h"
#include "handheld/frmHHSetup.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "platform/Screen.h"
#include "recording/frmFrame.h"
#include "retrieval/SearchHandOver.h"
#include "retrieval/frmEventStats.h"
#include "retrieval/frmSearchEvents.h"
#include "retrieval/frmSearchGames.h"
#include "shell/LKP_Globals.h"

namespace {

// Set while a screen is walked to the state it is shown in: every question is then answered
// with its second button (No, Cancel), so that the screen stays where it is.
bool stayOnScreen = false;

// Answers every box with its default button, and shows nothing.
class SilentDialogs : public DialogService {
public:
    // Picks the button a user clicking through would pick: the first, unless stayOnScreen is set
    // or the box defaults to its second, in which case the second; a Retry/Cancel box is always
    // cancelled and a lone OK is answered OK.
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
        // Reached only for a button set the switch does not name; such a box is answered OK.
        return MsgAnswer::OK;
    }
    // The other prompts show nothing: an input box gets an empty string, a file dialog no file,
    // help does nothing, an editor reports that it started, and ending the program is ignored so
    // the run goes on.
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}
};

// A league night of three games, two of them stored; returns the event's key.
qint32 sampleEvent() {
    // The series figures agree with the games written below: 178 + 203 = 381 over the two recorded
    // games, an average of 190.5, while fldNumGames still counts three.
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
    // Read back only after update(), once the row is stored, because the games below and every
    // caller find this event by its session number.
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

// Loads the main menu and hides it, so that the named screen opens over it as it would from the
// menu; the entry mode and session are set before the load, so they are in place when the screen
// loads.
Screen* openOverMain(const QString& name, qint16 mode, qint32 session) {
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.EntryMode = mode;
    lkp.CurrentSessionNum = session;
    return Screens::load(name);
}

// The sample event's game 1 with stored frames; `scoreType` "P" stores them ball by ball.
void sampleFrames(qint32 key, const QString& scoreType, int count) {
    // `count` may be at most 10, the rows of the table below; frame n is taken from row n-1.
    struct F {
        int lane;
        const char* ball;
        const char* foot;
        const char* target;
        const char *first, *second, *fill, *marks;
    };
    // Lanes alternate 7 and 8 within the games' 7-8 pair; the marks column is stored for every
    // score type, and the ball results only for "P".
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
    // Game 1 of the event is opened in place and its score type changed, so that the game agrees
    // with how the frames below are stored.
    Recordset game(QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ? AND "
                                  "fldGameNum = 1"),
                   {key});
    game.setField(QStringLiteral("fldScoreType"), scoreType);
    game.update();
    Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo"));
    for (int n = 1; n <= count; ++n) {
        const F& f = frames[n - 1];
        // Only a "P" game keeps each ball's result; any other score type stores those three
        // columns empty and keeps only the marks and the frame details.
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
    // Each call adds a fresh sample event, so each frame shot works on an event of its own rather
    // than on one an earlier shot changed.
    const qint32 key = sampleEvent();
    sampleFrames(key, scoreType, stored);
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.CurrentSessionNum = key;
    lkp.CurrentGameNum = 1;
    // Session, game and lane setting are in place before frmFrame loads, with the main menu loaded
    // hidden beneath it as in openOverMain.
    lkp.AltLanes = true;
    // Held only for the walk, so that any question Next Frame asks on the way is answered No or
    // Cancel and the frame screen stays open.
    stayOnScreen = true;
    auto* f = Screens::load<frmFrame>(QStringLiteral("frmFrame"));
    for (int i = 0; i < nextClicks; ++i)
        f->cmdNextFrame_Click();
    stayOnScreen = false;
    return f;
}

// A new fifth frame being entered ball by ball after four stored ones.
Screen* framePinfall() {
    // Three clicks from the first stored frame reach the fourth and last, so the click below goes
    // past the stored frames and asks for a new one.
    Screen* s = openFrames(QStringLiteral("P"), 4, 3);
    auto* f = static_cast<frmFrame*>(s);
    stayOnScreen = false;
    f->cmdNextFrame_Click();  // "Do you want to add another frame?" Yes
    f->txtComment->setText(QStringLiteral("Pulled it"));
    // The first ball is entered with pins 2, 4 and 5 and closed with its Done button; the second
    // ball is then begun with pin 4 and left open for the picture.
    f->optFirstNo->click();
    for (int pin : {2, 4, 5})
        f->chkFirstPinfall[pin]->click();
    f->cmdFirstDone->click();
    f->optSecondNo->click();
    f->chkSecondPinfall[4]->click();
    return f;
}

// The statistics screen over the report menu, filtering League events by a range and a name.
Screen* eventStatistics() {
    sampleEvent();
    Screens::load(QStringLiteral("frmMain"))->hide();
    Screens::load(QStringLiteral("frmReports"));
    // The report menu stays loaded beneath the statistics screen, and the main menu loaded but
    // hidden, the way the user reaches it.
    auto* stats = static_cast<frmEventStats*>(Screens::show(QStringLiteral("frmEventStats")));
    stats->optEvType[1]->click();
    stats->optFilter[0]->click();
    stats->chkDate->click();
    stats->txtFrom->setText(QStringLiteral("1/1/2006"));
    stats->chkEvent->click();
    stats->lstEvent->setCurrentRow(0);
    return stats;
}

// A search over the main menu with its first rows filled in as the user would.
template <class Search>
Search* openSearch(const QString& name) {
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    auto* f = Screens::load<Search>(name);
    f->showActive();
    return f;
}

// Fills criterion row r as a user would, calling in turn the handler each step would reach: field,
// then operator, then value on losing focus. `fields` is passed in because each search names its
// field boxes differently. Operator and value boxes are found by object name and picked by row, so
// they must come back in row order. A text missing from its list makes findText return -1, which
// leaves that box with no item chosen.
void fillCriterion(SearchScreen* f, std::vector<QComboBox*>& fields, int r, const QString& field,
                   const QString& op, const QString& value) {
    fields[r]->setCurrentIndex(fields[r]->findText(field));
    f->fieldChosen(r);
    QComboBox* ops = f->findChildren<QComboBox*>(QStringLiteral("cboSearchOp"))[r];
    ops->setCurrentIndex(ops->findText(op));
    f->cboSearchOp_Click(r);
    f->findChildren<TextBox*>(QStringLiteral("txtSearchVal"))[r]->setText(value);
    f->txtSearchVal_LostFocus(r);
}

// Two rows joined by And: the sample league night's name contains Mix, and its average of 190.5 is
// above 180.5.
Screen* searchEvents() {
    auto* f = openSearch<frmSearchEvents>(QStringLiteral("frmSearchEvents"));
    fillCriterion(f, f->cboListField, 0, QStringLiteral("Event Name"), QStringLiteral("contains"),
                  QStringLiteral("Mix"));
    f->chkCriteria[0]->click();
    f->optAnd[0]->click();
    fillCriterion(f, f->cboListField, 1, QStringLiteral("Series Average"),
                  QStringLiteral("is greater than"), QStringLiteral("180.5"));
    f->chkCriteria[1]->click();
    return f;
}

Screen* searchGames() {
    auto* f = openSearch<frmSearchGames>(QStringLiteral("frmSearchGames"));
    fillCriterion(f, f->cboSearchFld, 0, QStringLiteral("Lane Pair"), QStringLiteral("is"),
                  QStringLiteral("7-8"));
    f->chkCriteria->click();
    f->optOr->click();
    return f;
}

// Two more events beside the sample league night, for the lists; the earlier shots' copies of
// the league night are removed first.
qint32 sampleEvents() {
    // Frames and games go before the events whose session numbers they carry; every row goes,
    // including those other shots added.
    for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
        Database::execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    const qint32 key = sampleEvent();
    Recordset event(QStringLiteral("SELECT * FROM tblEventInfo"));
    const struct {
        const char *name, *type, *center;
        QDate date;
        int games, total;
    } more[] = {{"City Classic", "TOURNAMENT", "Sunset Bowl", QDate(2006, 1, 7), 4, 771},
                {"Sunday Practice", "PRACTICE", "O'Neil Lanes", QDate(2006, 3, 19), 2, 355}};
    for (const auto& m : more) {
        event.addNew();
        event.setField(QStringLiteral("fldEventName"), QString::fromLatin1(m.name));
        event.setField(QStringLiteral("fldDateBowled"), m.date);
        event.setField(QStringLiteral("fldEventType"), QString::fromLatin1(m.type));
        event.setField(QStringLiteral("fldCenterName"), QString::fromLatin1(m.center));
        event.setField(QStringLiteral("fldNumGames"), m.games);
        event.setField(QStringLiteral("fldGmsRecorded"), m.games);
        event.setField(QStringLiteral("fldSeriesTot"), m.total);
        // Average as total over games: 771 / 4 = 192.75 and 355 / 2 = 177.5; each of these two
        // events has all its games recorded.
        event.setField(QStringLiteral("fldSeriesAvg"), double(m.total) / m.games);
        event.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
        event.update();
    }
    return key;
}

// A list in report mode over its search, when the search screen is there to hold the query.
Screen* listOverSearch(const QString& list, const QString& search, const QString& query) {
    sampleEvents();
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    lkp.EntryMode = EntryModes::Reports;
    // Without a registered search the list opens on its own; with one, the search is loaded, given
    // the query as its result source when it offers one, and hidden behind the list.
    if (Screens::isRegistered(search)) {
        Screen* s = Screens::load(search);
        if (auto* source = dynamic_cast<SearchResultSource*>(s))
            source->resultControl().setRecordSource(query);
        s->hide();
        // Set again once the search has loaded, so that the list opens in report mode whatever the
        // search's loading did to the mode.
        lkp.EntryMode = EntryModes::Reports;
    }
    Screen* shown = Screens::show(list);
    // Only a grid named dgdEventList gets its first row selected; a list without one is shown as
    // it opened.
    if (auto* grid = shown->findChild<QTableView*>(QStringLiteral("dgdEventList")))
        grid->selectRow(0);
    return shown;
}

// A fixed folder standing for the handheld's volume, so that the picture does not depend on
// the machine's mounts.
QString handheldVolume() {
    return QDir::tempPath() + QStringLiteral("/Lanekeep Handheld");
}

// The handheld setup of a Palm that synchronises into its user's folder.
Screen* handheldSetup() {
    const QString root = handheldVolume();
    // mkpath also creates any missing parents, giving the folder list a tree of folders to show.
    for (const char* folder : {"Palm/JSmith", "Palm/Backup", "Pocket PC", "Reports"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    // The volume list is replaced by this single folder labelled HANDHELD; root is captured by
    // value, so the lambda stays valid after this function returns.
    frmHHSetup::setVolumeSource([root] {
        return QList<frmHHSetup::Volume>{{root, QStringLiteral("HANDHELD")}};
    });
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir = root + QStringLiteral("/Palm/JSmith");
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    Screen* s = Screens::load(QStringLiteral("frmHHSetup"));
    // The folder list reads its folders in the background.
    QElapsedTimer waited;
    waited.start();
    // A fixed half second of event processing with 10 ms sleeps, not a wait for the read to end,
    // lets the background read deliver its folders before the grab.
    while (waited.elapsed() < 500) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    return s;
}

struct Shot {
    QString file;
    std::function<Screen*()> open;  // opens the screen as a user would see it
};

// The database lasts from shot to shot: sampleEvent adds another league night on each call and
// only sampleEvents clears the tables, so lists and searches see what earlier shots left; the sync
// shot keeps the entry mode the earlier shots left.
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
        {QStringLiteral("reports"),
         [] {
             Screens::load(QStringLiteral("frmMain"))->hide();
             return Screens::show(QStringLiteral("frmReports"));
         }},
        {QStringLiteral("event-statistics"), eventStatistics},
        {QStringLiteral("search-events"), searchEvents},
        {QStringLiteral("search-games"), searchGames},
        {QStringLiteral("event-list"),
         [] {
             sampleEvents();
             // Opened in Edit mode with no session, after sampleEvents has left exactly three
             // events to list.
             Screen* s = openOverMain(QStringLiteral("frmEventList"), EntryModes::Edit, 0);
             s->showActive();
             return s;
         }},
        {QStringLiteral("event-list-report"),
         [] {
             return listOverSearch(QStringLiteral("frmEventList"),
                                   QStringLiteral("frmSearchEvents"),
                                   QStringLiteral("SELECT * FROM tblEventInfo ORDER BY "
                                                  "fldDateBowled"));
         }},
        {QStringLiteral("game-list"),
         [] {
             return listOverSearch(QStringLiteral("frmGameList"), QStringLiteral("frmSearchGames"),
                                   QStringLiteral("SELECT * FROM tblGameInfo ORDER BY "
                                                  "fldSessionNum, fldGameNum"));
         }},
        {QStringLiteral("handheld-setup"), handheldSetup},
        {QStringLiteral("sync-pda"),
         [] { return openOverMain(QStringLiteral("frmSyncPDA"), lkp.EntryMode, 0); }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // With neither a platform nor a display set, Qt's offscreen platform is chosen so that the
    // shots run headless; this has to happen before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanekeep"));
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(outDir);

    // The run gets a database of its own in a temporary folder, set as the override before the
    // database is opened so that its file is created there.
    QTemporaryDir data;
    DataFolder::setOverride(data.path());
    Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    SilentDialogs silent;
    // Installed before any screen loads, so that no box or dialog can block the run.
    setDialogs(&silent);
    lkp.TodayDate = QDate::currentDate();
    registerAllScreens();

    for (const Shot& shot : shots()) {
        Screen* s = shot.open();
        QApplication::processEvents();
        const QString path = outDir + QLatin1Char('/') + shot.file + QStringLiteral(".png");
        // grab() renders the screen's widget alone, and the .png extension picks the format; the
        // first save that fails ends the run with status 1, leaving the later shots untaken.
        if (!s->grab().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
        // Every screen is unloaded after each shot and deferred deletions are delivered at once,
        // so that the next shot starts with no screens left over.
        Screens::unloadAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The handheld folders are removed and the database is closed before the destructor of `data`
    // deletes the folder that holds it.
    QDir(handheldVolume()).removeRecursively();
    Database::close();
    return 0;
}
