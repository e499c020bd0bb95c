/*
 * Tests for the game list screen: each test builds a league night in the test database, opens the
 * list as if a game search had found it, and drives Retrieve to write a report file that is
 * compared with an expected file or checked line by line. Every dialog the screen will raise is
 * queued on dialogs_ before the action, together with its answer, and pending() of 0 afterwards
 * proves each one was shown in order. The fixture fixes the report clock for every test and resets
 * it afterwards. Other tests cover the line score marks, the error paths that close or keep the
 * list, and the menus, captions and tab order.
 */
#include <QDir>
#include <QFile>
#include <QMenuBar>

#include "../recording/RecordingTestSupport.h"
#include "ListTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "retrieval/GameListRecord.h"
#include "retrieval/frmGameList.h"

namespace {

// Gives an empty array when the file cannot be opened, so a report that was never written compares
// as empty content.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class GameListTest : public ListTest {
protected:
    // Fixing the clock keeps the date and time printed in the report the same as in the expected
    // files.
    void SetUp() override {
        ListTest::SetUp();
        // The seconds are cut: the report shows 9:05:00 PM.
        setGameReportClock([] { return QDateTime(QDate(2006, 3, 14), QTime(21, 5, 37, 250)); });
    }
    // An empty function clears the fixed clock before the base teardown, so no later test inherits
    // it.
    void TearDown() override {
        setGameReportClock({});
        ListTest::TearDown();
    }

    // The league night of the example: game 1 bowled ball by ball (its first `frames` frames
    // stored), game 2 with a score only.
    void leagueNight(int frames = 10) {
        // The session number is kept in `session` so that the updates, inserts and checks below
        // can refer to this event.
        session = addEvent("Tuesday Mixed", QDate(2006, 3, 14), "LEAGUE", 2);
        sql("UPDATE tblEventInfo SET fldCenterName = ?, fldCenterLoc = ?, fldComment = ? WHERE "
            "fldSessionNum = ?",
            {"O'Neil Lanes", "Springfield", QString::fromUtf8("New ball, café after"), session});
        addGame(session, 1, 149, "P");
        addGame(session, 2, 201, "N");
        // Both games are put on lane pair 7-8, the value the search in openList filters on, so
        // both show in the list.
        sql("UPDATE tblGameInfo SET fldLanePair = '7-8', fldLeftLane = 7, fldRightLane = 8 "
            "WHERE fldSessionNum = ?",
            {session});
        // Only game 1 gets a lane condition and a comment.
        sql("UPDATE tblGameInfo SET fldLaneCond = 'Dry outside, heavy middle', fldComment = "
            "'Moved two boards left' WHERE fldSessionNum = ? AND fldGameNum = 1",
            {session});
        // First, second and fill ball results of one frame; a null pointer is stored as NULL,
        // while an empty string is stored as an empty string.
        struct F {
            const char *first, *second, *fill;
        };
        // A null second ball (frame 4) prints and counts as nothing.
        const F balls[] = {{"X", "", nullptr},     {"4-7-10", "/", nullptr},
                           {"7-10", "7", nullptr}, {"X", nullptr, nullptr},
                           {"9", "/", nullptr},    {"1-2-4-7", "1-2", nullptr},
                           {"X", "", nullptr},     {"10", "10", nullptr},
                           {"5", "/", nullptr},    {"X", "7-10", "/"}};
        // Turns a null pointer into a null QVariant so the column is bound as NULL rather than as
        // text.
        auto value = [](const char* text) { return text ? QVariant(QString(text)) : QVariant(); };
        // Frames are stored for game 1 only; game 2 has none, which the No Frames test depends on.
        for (int n = 1; n <= frames; ++n) {
            const F& b = balls[n - 1];
            // Odd frames go on lane 7 and even frames on lane 8 (frame 3 → 7); frames 6 and 8 use
            // the spare ball, and only frame 6 carries a comment.
            sql("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, "
                "fldLaneBowled, fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, "
                "fldSecondBallRes, fldFillBallRes, fldComment, fldHHRecordID) VALUES (?, 1, ?, "
                "?, ?, '20', '10', ?, ?, ?, ?, 'NONE')",
                {session, n, n % 2 ? 7 : 8, (n == 6 || n == 8) ? "Spare ball" : "Hammer",
                 value(b.first), value(b.second), value(b.fill),
                 n == 6 ? "Left the 10 pin again" : ""});
        }
    }
    // The game list over the stand-in search that found the event's games.
    frmGameList* openList(int count) {
        // Ordering by game number puts game 1 in row 0 and game 2 in row 1, the rows the tests
        // highlight.
        searchFound("frmSearchGames",
                    "SELECT * FROM tblGameInfo WHERE fldLanePair = ? ORDER BY fldGameNum", {"7-8"});
        // The list shows its count message while it loads, so the box must be queued before the
        // screen is shown.
        expectListMessage(count);
        auto* f = static_cast<frmGameList*>(Screens::show(QStringLiteral("frmGameList")));
        EXPECT_EQ(dialogs_->pending(), 0);
        return f;
    }
    // The text, including "games(s)", has to match the shown box exactly.
    void expectListMessage(int count) {
        dialogs_->expectBox("Lanekeep - Search Results", MsgAnswer::OK,
                            QString("Based on your search criteria, %1 games(s) were found.\n"
                                    "Highlight a game and click Retrieve Record to create a "
                                    "report.")
                                .arg(count));
    }
    frmGameList* list() { return Screens::find<frmGameList>(QStringLiteral("frmGameList")); }
    // A file of the reports folder, which the save dialog will be answered with.
    QString chooseFile(const QString& name) {
        // Lets a test name a file under the reports folder, or a subfolder that does not exist.
        const QString path = QDir(DataFolder::reportsFolder()).filePath(name);
        dialogs_->expectFile(path);
        return path;
    }
    // Highlights the row, presses Retrieve, then lets queued events run so that the report and the
    // reload of the list finish before the checks.
    void retrieve(frmGameList* f, int row) {
        highlight(f->dgdEventList, row);
        f->cmdGetRecord->click();
        processEvents();
    }
    // Stays 0 until leagueNight adds the event.
    qint32 session = 0;
};

// The model holds ten columns but only three are shown; column 0 of the model carries the session
// number.
TEST_F(GameListTest, ListShowsTheSearchsGamesWithTheirThreeColumns) {
    leagueNight();
    frmGameList* f = openList(2);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Game Listing");
    EXPECT_EQ(f->GameCount, 2);
    EXPECT_EQ(shownHeaders(f->dgdEventList).join("|"), "Game Number|Lane Pair|Game Score");
    EXPECT_EQ(shownText(f->dgdEventList), "1|7-8|149\n2|7-8|201");
    const QAbstractItemModel* m = f->dgdEventList->model();
    ASSERT_EQ(m->columnCount(), 10);
    EXPECT_EQ(m->data(m->index(1, 0)).toInt(), session);
}

// The expectations run in the order the screen raises them: save dialog, Report Ready, then the
// count message again as the list loads anew.
TEST_F(GameListTest, ExampleGameReportIsWrittenLineByLine) {
    leagueNight();
    frmGameList* f = openList(2);
    dialogs_->clear();
    const QString path = chooseFile("Game Report.txt");
    dialogs_->expectBox("Report Ready", MsgAnswer::OK,
                        "The game report is ready.\nLocation: " + path);
    expectListMessage(2);
    // The first game is highlighted as the list loads: Retrieve needs no click in the grid.
    f->cmdGetRecord->click();
    processEvents();
    EXPECT_EQ(dialogs_->pending(), 0);
    // The save dialog is the first dialog shown; its filter is given in the pipe-separated form.
    const FileDialogRequest& request = dialogs_->shown().front().file;
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.fileName, "Game Report.txt");
    EXPECT_EQ(request.initialFolder, DataFolder::reportsFolder());
    EXPECT_EQ(request.filter, "Text Files(*.txt)|*.txt");
    EXPECT_EQ(bytesOf(path), bytesOf(testDataFile("retrieval/GameReport-example.txt")));
    // Retrieving also records the chosen session and game as the current ones.
    EXPECT_EQ(lkp.CurrentSessionNum, session);
    EXPECT_EQ(lkp.CurrentGameNum, 1);
    // The list loaded anew and shows again.
    ASSERT_NE(list(), nullptr);
    // The list found after the report is a new screen, not the one the test opened.
    EXPECT_NE(list(), f);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->dgdEventList->selectionModel()->selectedRows().first().row(), 0);
    // The first box shown has no icon.
    EXPECT_EQ(dialogs_->messages().front().icon, MsgIcon::None);
}

// Row 1 is game 2, which has no frames: the No Frames box comes before Report Ready and the report
// ends with the note.
TEST_F(GameListTest, GameWithoutFramesEndsWithTheNote) {
    leagueNight();
    frmGameList* f = openList(2);
    dialogs_->clear();
    const QString path = chooseFile("Game 2.txt");
    dialogs_->expectBox("No Frames", MsgAnswer::OK, "No frames were recorded for this game.")
        .expectBox("Report Ready");
    expectListMessage(2);
    retrieve(f, 1);
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(bytesOf(path), bytesOf(testDataFile("retrieval/GameReport-noframes.txt")));
}

// With only three frames stored the line score still has ten headings and ten places: X, 7/ and 81
// followed by seven empty ones.
TEST_F(GameListTest, FewerThanTenFramesKeepTenPlacesInTheLineScore) {
    leagueNight(3);
    frmGameList* f = openList(2);
    dialogs_->clear();
    const QString path = chooseFile("Three frames.txt");
    dialogs_->expectBox("Report Ready");
    expectListMessage(2);
    retrieve(f, 0);
    const QStringList lines = TextFile::readAllLines(path);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{"Line Score:", "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t",
                           "X\t7/\t81\t\t\t\t\t\t\t\t"}));
    // The report has one "*" line for each stored frame, three here.
    EXPECT_EQ(lines.count("*"), 3);
}

// An eleventh frame row adds an eleventh "*" line and is printed as "9" with empty fields, while
// the line score still ends at the tenth frame.
TEST_F(GameListTest, RowsPastTheTenthArePrintedWithoutABox) {
    leagueNight();
    sql("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldFirstBallRes, "
        "fldSecondBallRes, fldFillBallRes) VALUES (?, 1, 11, '9', '', '')",
        {session});
    frmGameList* f = openList(2);
    dialogs_->clear();
    const QString path = chooseFile("Eleven rows.txt");
    dialogs_->expectBox("Report Ready");
    expectListMessage(2);
    retrieve(f, 0);
    EXPECT_EQ(dialogs_->pending(), 0);
    const QStringList lines = TextFile::readAllLines(path);
    EXPECT_EQ(lines.count("*"), 11);
    EXPECT_TRUE(lines.contains("9\t\t\t\t"));
    EXPECT_EQ(lines.last(), "X\t7/\t81\tX\t9/\t62\tX\t90\t9/\tX8/\t");
}

// The first result names the pins left standing, so marks count pins knocked down: "7-10" leaves
// two, giving 8, then "7" leaves one, adding 1, so the frame reads "81"; ten pins standing after
// both balls gives "00".
TEST_F(GameListTest, LineScoreMarksAreRebuiltFromTheBallResults) {
    struct Case {
        const char *first, *second, *fill;
        bool tenth;
        const char* marks;
    };
    // Tenth-frame cases read the fill ball too: X then "2" standing gives "X9"; X, X, then "3-4"
    // standing gives "XX8"; a lone "10" gives "9".
    const Case cases[] = {
        {"X", "", "", false, "X"},
        {"4-7-10", "/", "", false, "7/"},
        {"7-10", "7", "", false, "81"},
        {"1-2-3-4-5-6-7-8-9-10", "1-2-3-4-5-6-7-8-9-10", "", false, "00"},
        {"", "", "", false, ""},
        {"X", "7-10", "/", true, "X8/"},
        {"X", "X", "X", true, "XXX"},
        {"X", "X", "3-4", true, "XX8"},
        {"X", "2", "", true, "X9"},
        {"X", "2-4", "4", true, "X81"},
        {"7-10", "/", "X", true, "8/X"},
        {"7-10", "/", "5-6-7", true, "8/7"},
        {"7-10", "10", "", true, "81"},
        {"10", "", "", true, "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameListRecord::Row_Marks(c.first, c.second, c.fill, c.tenth), c.marks)
            << c.first << " " << c.second << " " << c.fill;
}

// An empty answer to the save dialog counts as a cancel; OK on the "Report" box opens the save
// dialog again, and that box offers OK and Cancel.
TEST_F(GameListTest, CancelledDialogAsksAndOkShowsItAgain) {
    leagueNight();
    frmGameList* f = openList(2);
    dialogs_->clear();
    const QString path = QDir(DataFolder::reportsFolder()).filePath("Second try.txt");
    highlight(f->dgdEventList, 0);
    dialogs_->expectFile(std::nullopt)
        .expectBox("Report", MsgAnswer::OK,
                   "No file name was specified for the report.\nContinue? (Clicking Cancel will "
                   "return to the event list)")
        .expectFile(path)
        .expectBox("Report Ready");
    expectListMessage(2);
    f->mnuRetrieve->trigger();
    processEvents();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(dialogs_->messages().front().buttons, MsgButtons::OKCancel);
    EXPECT_TRUE(QFile::exists(path));

    // Cancel goes back to the search, writing nothing.
    dialogs_->clear();
    // Answering Cancel closes the list and returns to the search without writing a second file.
    dialogs_->expectFile(std::nullopt).expectBox("Report", MsgAnswer::Cancel);
    highlight(list()->dgdEventList, 1);
    list()->cmdGetRecord->click();
    processEvents();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_FALSE(Screens::isLoaded("frmGameList"));
    EXPECT_TRUE(Screens::find("frmSearchGames")->isVisible());
    EXPECT_EQ(QDir(DataFolder::reportsFolder()).entryList(QDir::Files),
              QStringList{"Second try.txt"});
}

// With the event rows deleted the report cannot be read: one Database Error box, and the list
// closes back to the search without reloading.
TEST_F(GameListTest, GameWhoseEventIsGoneReturnsToTheSearch) {
    leagueNight();
    frmGameList* f = openList(2);
    sql("DELETE FROM tblEventInfo");
    dialogs_->clear();
    chooseFile("Gone.txt");
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Record could not be retrieved.\nThis could be due to timing.\nClick OK "
                        "to return to the previous screen.\nDebug Information: Module - Game "
                        "List, Write_Report");
    retrieve(f, 0);
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_FALSE(Screens::isLoaded("frmGameList"));
    EXPECT_TRUE(Screens::find("frmSearchGames")->isVisible());
}

// A file in a folder that does not exist cannot be created: only the error box shows, and the same
// list stays visible.
TEST_F(GameListTest, FileThatCannotBeCreatedEndsTheReportWithOneBox) {
    leagueNight();
    frmGameList* f = openList(2);
    dialogs_->clear();
    chooseFile("no such folder/report.txt");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: frmGameList, Write_Report.");
    retrieve(f, 0);
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(dialogs_->titles(), QStringList{"Database Error"});
    EXPECT_EQ(list(), f);
    EXPECT_TRUE(f->isVisible());
}

// A report with a line that could not be read is not ready: its error box is the message, and
// the list shows again as it was.
TEST_F(GameListTest, ReportWithAFailedLineIsNotSaidToBeReady) {
    leagueNight();
    frmGameList* f = openList(2);
    // Dropping the frame table makes the frame lines fail, so the report ends with the error box
    // instead of Report Ready.
    sql("DROP TABLE tblFrameInfo");
    dialogs_->clear();
    chooseFile("Without frames.txt");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: frmGameList, Write_Report.");
    retrieve(f, 0);
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_EQ(dialogs_->titles(), QStringList{"Database Error"});
    EXPECT_EQ(list(), f);
    EXPECT_TRUE(f->isVisible());
}

// With no row selected, Retrieve shows one box and no file is written to the reports folder.
TEST_F(GameListTest, RetrieveWithNothingHighlightedWritesNothing) {
    leagueNight();
    frmGameList* f = openList(2);
    // The user takes the highlight off the first row (a Ctrl+click on it).
    f->dgdEventList->clearSelection();
    dialogs_->clear();
    dialogs_->expectBox("Nothing to Retrieve", MsgAnswer::OK, "nothing to retrieve");
    f->cmdGetRecord->click();
    EXPECT_EQ(dialogs_->pending(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(QDir(DataFolder::reportsFolder()).isEmpty());
}

TEST_F(GameListTest, MenusCaptionsAndTabOrder) {
    // No league night is built here, so the list opens with zero games.
    frmGameList* f = openList(0);
    EXPECT_EQ(f->lblTitle->text(), "Game List");
    EXPECT_EQ(f->lblList->text(), "Select Game");
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuRetrieve=R&etrieve Game", "mnuPrevious=&Previous Screen",
                           "mnuMain=&Main Menu"}));
    EXPECT_EQ(captionsOf(f->mnuHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {f->cmdGetRecord, "R&etrieve Game|Retrieve the record for the selected game"},
        {f->cmdPrevious, "&Previous Screen|Return to the previous screen"},
        {f->cmdMain, "&Main Menu|Return to the main menu"},
        {f->cmdExit, "E&xit|Exit Lanekeep"}};
    for (const auto& [b, text] : buttons)
        EXPECT_EQ(b->text() + "|" + b->toolTip(), text);
    const QList<QWidget*> tabs = {f->dgdEventList, f->cmdGetRecord, f->cmdPrevious, f->cmdMain,
                                  f->cmdExit};
    for (int i = 0; i + 1 < tabs.size(); ++i)
        EXPECT_EQ(nextTabStop(tabs[i]), tabs[i + 1]) << qPrintable(tabs[i]->objectName());

    f->mnuLKPHelp->trigger();
    // Lanekeep Help asks for help topic 0.
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    f->mnuAbout->trigger();
    EXPECT_TRUE(Screens::isLoaded("frmAbout"));
    // Answering No to Previous Screen keeps the list shown; answering Yes to Main Menu leaves only
    // the main menu on the screen stack.
    dialogs_->expectBox("Return - Previous Screen", MsgAnswer::No)
        .expectBox("Return - Main Menu", MsgAnswer::Yes, "Return to main menu?");
    f->mnuPrevious->trigger();
    EXPECT_TRUE(f->isVisible());
    f->mnuMain->trigger();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

}  // namespace
