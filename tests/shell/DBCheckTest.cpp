/*
 * Runs the database check and repair routine, DB_Check, against databases the tests seed, with
 * FixedClock supplying its start and end times and scripted dialogs answering its boxes in order.
 * The tests compare the appended report log byte for byte with stored files, read repaired fields
 * back through the fixture's one-value queries, and count boxes, so that a step failing for every
 * row shows one box. Damaged or read-only files must be refused before any change, and events must
 * be visited in key order. Upd_Avg is also called on its own.
 */
#include <QDir>
#include <QFileInfo>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

// Together with Completed, the clock's two answers in order; the log drops the seconds, so
// 14:05:37 appears as "2:05:00 PM".
const QDateTime Started(QDate(2006, 3, 14), QTime(14, 5, 37));
const QDateTime Completed(QDate(2006, 3, 14), QTime(14, 7, 12));

class DBCheckTest : public LanekeepTest {
protected:
    // The report log lives in the data folder under DbReportFileName; DB_Check appends to it.
    QString logPath() const { return dataFile(QString::fromLatin1(DbReportFileName)); }
    // The exact text of the final box, including the space before the newline.
    QString completeText() const {
        return QStringLiteral("Database check is complete. \nResults are logged to ") + logPath();
    }
    void expectComplete() { dialogs_->expectBox(QStringLiteral("Check Complete")); }
    // The column name is spliced into the SQL text and only the key is bound, so only column names
    // written in these tests go here.
    QVariant gameField(qint32 key, const QString& field) {
        return scalar(QStringLiteral("SELECT %1 FROM tblGameInfo WHERE fldGameKey = ?").arg(field),
                      {key});
    }
    // Same as gameField for tblEventInfo, keyed by fldSessionNum.
    QVariant eventField(qint32 key, const QString& field) {
        return scalar(
            QStringLiteral("SELECT %1 FROM tblEventInfo WHERE fldSessionNum = ?").arg(field),
            {key});
    }
};

// With no events, the "No Events" box comes before the completion box; both are Information boxes
// with an OK button.
TEST_F(DBCheckTest, EmptyDatabaseLogsZeroCountsAndShowsNoEventsThenComplete) {
    FixedClock clock({Started, Completed});
    dialogs_->expectBox(QStringLiteral("No Events"));
    expectComplete();
    DB_Check();

    EXPECT_EQ(fileBytes(logPath()), fileBytes(testDataFile("shell/DB_Report-empty.txt")));
    const auto boxes = dialogs_->messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "No events in the database to process.");
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    EXPECT_EQ(boxes[1].text, completeText());
    EXPECT_EQ(boxes[1].icon, MsgIcon::Information);
    EXPECT_EQ(boxes[1].buttons, MsgButtons::OK);
}

// Notes, at each box, what the check's log holds on disk.
class LogAtEachBox : public ScriptedDialogs {
public:
    explicit LogAtEachBox(QString path) : path_(std::move(path)) {}
    // Snapshots the log's bytes before the box is answered, so each entry shows what was on disk
    // when that box appeared.
    int messageBox(const MessageBoxRequest& request) override {
        seen << fileBytes(path_);
        return ScriptedDialogs::messageBox(request);
    }
    QList<QByteArray> seen;

private:
    QString path_;
};

TEST_F(DBCheckTest, EachLogLineReachesTheFileWhenItIsWritten) {
    FixedClock clock({Started, Completed});
    LogAtEachBox watch(logPath());
    watch.expectBox(QStringLiteral("No Events"));
    watch.expectBox(QStringLiteral("Check Complete"));
    DB_Check();
    // A crash at the box in the middle of the check would leave every line logged before it.
    const QByteArray whole = fileBytes(testDataFile("shell/DB_Report-empty.txt"));
    ASSERT_EQ(watch.seen.size(), 2);
    // At the No Events box the file holds every line before "Event average updates complete" and
    // nothing from that line on.
    EXPECT_EQ(watch.seen[0], whole.left(whole.indexOf("Event average updates complete")));
    EXPECT_EQ(watch.seen[1], whole);
}

// Events A (three games: "p", an empty first ball, no frames), B (Null score type and frame
// count, a frame of a game that does not exist) and C (no name, no date, Null game count), and
// orphans of a deleted event.
TEST_F(DBCheckTest, RepairsAreLoggedInOrderAndASecondRunLogsNone) {
    const qint32 a = addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    const qint32 a1 = addGame(a, 1, 180, "p");
    for (int f = 1; f <= 10; ++f)
        addFrame(a, 1, f, "7", "/", "7/");
    const qint32 a2 = addGame(a, 2, 201, "P");
    sql("UPDATE tblGameInfo SET fldFrmsRecorded = 10 WHERE fldGameKey = ?", {a2});
    addFrame(99, 1, 1, "X");       // orphan
    for (int f = 10; f >= 2; --f)  // stored out of order: frame 1 decides
        addFrame(a, 2, f, "X", "", "X");
    addFrame(a, 2, 1, "", "", "X");
    const qint32 a3 = addGame(a, 3, 199, "P");
    sql("UPDATE tblGameInfo SET fldFrmsRecorded = 10 WHERE fldGameKey = ?", {a3});

    const qint32 b =
        addEvent(QStringLiteral("Bob's Café Classic"), QDate(2006, 2, 4), "TOURNAMENT", 1);
    sql("UPDATE tblEventInfo SET fldGmsRecorded = 1 WHERE fldSessionNum = ?", {b});
    const qint32 b1 =
        qint32(sql("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, "
                   "fldGameScore) VALUES (?, 1, 150)",
                   {b}));
    sql("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum) VALUES (?, 1, 1)",
        {b});                 // a Null first ball counts as pinfall
    addFrame(b, 5, 1, "X");   // its game is missing, its event is not: it stays
    addFrame(99, 1, 2, "X");  // orphan
    sql("INSERT INTO tblFrameInfo (fldGameNum, fldFrameNum) VALUES (1, 1)");  // no event at all
    addGame(99, 1, 120, "N");                                                 // orphan

    const qint32 c = qint32(sql("INSERT INTO tblEventInfo (fldEventType) VALUES ('PRACTICE')"));

    {
        FixedClock clock({Started, Completed});
        expectComplete();
        DB_Check();
    }

    // a1 had lowercase "p" and no frame count; with ten stored frames it becomes "P" with 10
    // frames recorded.
    EXPECT_EQ(gameField(a1, "fldScoreType"), "P");
    EXPECT_EQ(gameField(a1, "fldFrmsRecorded"), 10);
    // a2's frame 1 has an empty first ball, which gives "L"; a3 has no frames, so it becomes "N"
    // with 0 frames.
    EXPECT_EQ(gameField(a2, "fldScoreType"), "L");
    EXPECT_EQ(gameField(a3, "fldScoreType"), "N");
    EXPECT_EQ(gameField(a3, "fldFrmsRecorded"), 0);
    // b1's Null score type and frame count become "P" and 1 from its single frame, whose Null
    // first ball counts as pinfall.
    EXPECT_EQ(gameField(b1, "fldScoreType"), "P");
    EXPECT_EQ(gameField(b1, "fldFrmsRecorded"), 1);
    EXPECT_EQ(eventField(a, "fldGmsRecorded"), 3);
    // 180 + 201 + 199 = 580, and 580 / 3 = 193.333…, stored as 193.33.
    EXPECT_EQ(eventField(a, "fldSeriesTot"), 580);
    EXPECT_DOUBLE_EQ(eventField(a, "fldSeriesAvg").toDouble(), 193.33);
    EXPECT_EQ(eventField(b, "fldSeriesTot"), 150);
    EXPECT_EQ(eventField(c, "fldGmsRecorded"), 0);
    EXPECT_EQ(eventField(c, "fldSeriesAvg"), 0);
    // Frames of the deleted event 99 and the frame with no event are removed, while b's frame of
    // missing game 5 stays.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo WHERE fldSessionNum = 99 OR "
                     "fldSessionNum IS NULL"),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo WHERE fldGameNum = 5"), 1);
    // a1, a2, a3 and b1 remain; the orphan game of event 99 is deleted.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo"), 4);

    {
        // The second run starts before midnight and ends after it; the stored file holds both
        // runs, the second logging no repairs.
        FixedClock clock({QDateTime(QDate(2006, 3, 14), QTime(23, 59, 59)),
                          QDateTime(QDate(2006, 3, 15), QTime(0, 0, 30))});
        expectComplete();
        DB_Check();
    }
    EXPECT_EQ(fileBytes(logPath()), fileBytes(testDataFile("shell/DB_Report-repairs.txt")));
}

TEST_F(DBCheckTest, LogThatCannotBeOpenedIsReportedOnceAndTheCheckStillRuns) {
    // A folder at the log's path cannot be opened as a file; the check reports this once under
    // DB_Check and still repairs "P" to "N" and totals 180.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    addGame(e, 1, 180, "P");
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: DB_Utils, DB_Check."));
    expectComplete();
    DB_Check();
    EXPECT_EQ(dialogs_->messages().size(), 2u);
    EXPECT_EQ(dialogs_->messages()[1].text, completeText());
    EXPECT_EQ(scalar("SELECT fldScoreType FROM tblGameInfo"), "N");
    EXPECT_EQ(eventField(e, "fldSeriesTot"), 180);
}

TEST_F(DBCheckTest, FailingStepIsReportedWithItsModuleLineAndTheCheckGoesOn) {
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    for (int g = 1; g <= 3; ++g)
        addGame(e, g, 150 + g, "P");
    // Without tblFrameInfo both frame steps fail: one box from DB_Integ and one from Check_ScType
    // for all three games.
    sql("DROP TABLE tblFrameInfo");

    FixedClock clock({Started, Completed});
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: DB_Utils, DB_Integ."));
    // Every game's frame query fails alike: one box, not one per game.
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: DB_Utils, Check_ScType."));
    expectComplete();
    DB_Check();

    const QStringList log = TextFile::readAllLines(logPath());
    // The fourth and fifth lines of the log report 0 frames and 3 games checked.
    EXPECT_EQ(log.mid(3, 2), (QStringList{"0 frames checked, 0 frames deleted.",
                                          "3 games checked, 0 games deleted."}));
    EXPECT_EQ(log.last(), "Database check completed on 3/14/2006, 2:07:00 PM");
    EXPECT_TRUE(log.contains("Event: Tuesday Mixed, Date: 1/10/2006, games recorded changed to 3"));
    // Without its frames a game's score type is unknown, so it is left alone.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo WHERE fldScoreType = 'P'"), 3);
    // Series still totals 151 + 152 + 153 = 456 despite the failed frame steps.
    EXPECT_EQ(eventField(e, "fldSeriesTot"), 151 + 152 + 153);
}

TEST_F(DBCheckTest, LogIsAppendedRunAfterRun) {
    writeBytes(logPath(), "earlier run\r\n");
    addEvent("A", QDate(2006, 1, 10));
    expectComplete();
    DB_Check();
    const QStringList log = TextFile::readAllLines(logPath());
    // One earlier line plus ten from this run, which starts with a separator of 51 asterisks.
    ASSERT_EQ(log.size(), 11);
    EXPECT_EQ(log[0], "earlier run");
    EXPECT_EQ(log[1], QString(51, '*'));
}

// Events with one damaged page: the check reads nothing as missing and deletes nothing. One box
// names the file; the log says the check was refused; the file keeps every byte.
TEST_F(DBCheckTest, DamagedFileIsRefusedWithOneBoxAndNotOneByteChanges) {
    addEventsWithGames(20);
    // The database is closed so the overwrite reaches the file on disk; the second 1024-byte block
    // is zeroed.
    Database::close();
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    overwriteBytes(db, 1024, QByteArray(1024, '\0'));
    const QByteArray before = fileBytes(db);

    FixedClock clock({Started, Completed});
    // The box's text must name the database file path.
    dialogs_->expectBox(QStringLiteral("Database Damaged"), MsgAnswer::OK, db);
    DB_Check();

    EXPECT_EQ(fileBytes(db), before);
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_TRUE(
        box.text.startsWith("The database file is damaged, or it is not a Lanekeep "
                            "database:\n" +
                            db + "\n"));
    EXPECT_TRUE(box.text.contains(
        "\nThe database check was not run, and nothing in the file was changed.\nKeep a copy of "
        "the file as it is now before anything else is done with it."));
    const QStringList log = TextFile::readAllLines(logPath());
    // The log holds the separator, the start line and the refusal, and nothing else.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], "Database check started on 3/14/2006, 2:05:00 PM");
    EXPECT_TRUE(
        log[2].startsWith("Database check refused: the database file is damaged, or it "
                          "is not a Lanekeep database ("));
    EXPECT_TRUE(log[2].endsWith("). Nothing was changed."));
}

// 200 events in a file that cannot be written: one box, nothing changed, not one per event.
TEST_F(DBCheckTest, FileThatCannotBeWrittenIsRefusedWithOneBox) {
    addEventsWithGames(200);
    // With every series total zeroed, a check that ran would have to write them; query_only makes
    // any write fail, and MAX stays 0, so the check refused before changing anything.
    sql("UPDATE tblEventInfo SET fldSeriesTot = 0");
    sql("PRAGMA query_only = 1");
    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK, "cannot be written");
    DB_Check();
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_TRUE(dialogs_->messages()[0].text.contains(
        "The database check was not run, and nothing in the file was changed."));
    const QStringList log = TextFile::readAllLines(logPath());
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[2].startsWith("Database check refused: the database file cannot be written"));
    EXPECT_EQ(scalar("SELECT MAX(fldSeriesTot) FROM tblEventInfo"), 0);
}

// The series update fails alike for every event: the step shows its box once.
TEST_F(DBCheckTest, SeriesUpdateFailingForEveryEventIsReportedOnce) {
    addEventsWithGames(200);
    sql("PRAGMA query_only = 1");
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: LKP_Globals, Update_Series."));
    // Upd_Avg is called directly, and its 200 failing updates give one box.
    Upd_Avg();
    EXPECT_EQ(dialogs_->messages().size(), 1u);
}

// Table order is key order, whatever index answers a query: with handheld ids NONE,
// 0000000001, NONE, 0000000002 the last event the averages step visits is the fourth.
TEST_F(DBCheckTest, EventsAreVisitedInKeyOrder) {
    const char* ids[] = {"NONE", "0000000001", "NONE", "0000000002"};
    for (int e = 0; e < 4; ++e) {
        const qint32 key = addEvent(QStringLiteral("Event %1").arg(e + 1), QDate(2006, 1, 10 + e));
        sql("UPDATE tblEventInfo SET fldHHRecordID = ? WHERE fldSessionNum = ?",
            {QString::fromLatin1(ids[e]), key});
        addGame(key, 1, 100 * (e + 1), "N");
    }
    FixedClock clock({Started, Completed});
    expectComplete();
    DB_Check();

    // The last event visited is the fourth, key 4, so the globals hold its single 400 game: total
    // 400, average 400.0 and 1 game.
    EXPECT_EQ(lkp.SeriesTotal, 400);
    EXPECT_DOUBLE_EQ(lkp.SeriesAverage, 400.0);
    EXPECT_EQ(lkp.GamesRecorded, 1);
    // The corrections appear in key order, Event 1 to Event 4, whatever the handheld ids.
    const QStringList corrections = TextFile::readAllLines(logPath()).filter("games recorded");
    EXPECT_EQ(corrections,
              (QStringList{"Event: Event 1, Date: 1/10/2006, games recorded changed to 1",
                           "Event: Event 2, Date: 1/11/2006, games recorded changed to 1",
                           "Event: Event 3, Date: 1/12/2006, games recorded changed to 1",
                           "Event: Event 4, Date: 1/13/2006, games recorded changed to 1"}));
}

}  // namespace
