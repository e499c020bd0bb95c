/*
 * GoogleTest cases that drive the frmSyncPDA screen with button clicks and menu triggers, then
 * check what a handheld sync run leaves behind: table rows, the run log and master log, archive
 * copies, rewritten export files and every dialog shown. Before each click a test queues the
 * answers for the dialogs it expects on dialogs_, because the click runs the whole sync before it
 * returns. The three queries below list each table in key order, so results compare with
 * pipe-separated expected rows. The SyncPDATest helpers check the shared end state of a full run.
 * The failure cases check that a failed run stores no rows, leaves the export files unchanged and
 * returns to the main menu.
 */
#include <QMenuBar>
#include <QPointer>

#include "SyncTestSupport.h"

namespace {

// The column order here must match the field order of the pipe-separated strings, and ORDER BY
// keeps the list stable between runs.
const QString EventRows = QStringLiteral(
    "SELECT fldSessionNum, fldEventName, fldDateBowled, fldEventType, fldCenterName, "
    "fldCenterLoc, fldNumGames, fldGmsRecorded, fldSeriesTot, fldSeriesAvg, fldComment, "
    "fldHHRecordID FROM tblEventInfo ORDER BY fldSessionNum");
// Fourteen columns, ending with fldBowlHand, in the order used by the game strings in
// expectCompleteRows.
const QString GameRows = QStringLiteral(
    "SELECT fldGameKey, fldSessionNum, fldGameNum, fldStartLane, fldLeftLane, fldRightLane, "
    "fldLanePair, fldGameScore, fldScoreType, fldLaneCond, fldComment, fldFrmsRecorded, "
    "fldHHRecordID, fldBowlHand FROM tblGameInfo ORDER BY fldGameKey");
// Frame rows in fldFrameKey order; blank result columns show up as empty fields between pipes.
const QString FrameRows = QStringLiteral(
    "SELECT fldFrameKey, fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, fldBallUsed, "
    "fldFootPos, fldLaneTgt, fldFirstBallRes, fldSecondBallRes, fldFillBallRes, fldLineScore, "
    "fldComment, fldHHRecordID FROM tblFrameInfo ORDER BY fldFrameKey");

// The events as the readers add them, before the database check completes their counts.
const QStringList ImportedEventRows = {
    "1|Tuesday League|2005-10-04|LEAGUE|Main Street Lanes|Centerville|3|0|556|185.33||0000000017",
    "2|Saturday Practice|2005-10-06|PRACTICE|Bowl-O-Rama|Springfield|0|0|0|185|Bad lanes, very "
    "dry|0000000019",
    "3|Open Night|2005-10-08|OPEN BOWLING|Bowl-O-Rama|Springfield|2|0|4|150.5||0000000020",
    "4|Late Entry|2005-10-11|LEAGUE|Main Street Lanes|Centerville|1|0|0|0||0000000021",
};

// The fixture adds checks shared by every test that completes a run, built on the helpers and
// fixture files of SyncTestSupport.h.
class SyncPDATest : public SyncTest {
protected:
    // The boxes of a complete run of the "full" set.
    void expectFullRun(bool deleteData) {
        // The dialogs are queued in the order the run shows them: start questions, date prompts,
        // then the two completion boxes.
        expectStart(deleteData);
        expectDateBoxes();
        dialogs_->expectBox(QStringLiteral("Check Complete"));
        dialogs_->expectBox(QStringLiteral("Sync Complete"));
    }
    void expectCompleteRows() {
        // Compared with ImportedEventRows, the check fills in the recorded-games, series-total and
        // series-average fields from the games actually stored. Event 1 goes from 0|556|185.33 to
        // 2|390|195, since its games score 189 + 201 = 390 and 390 / 2 = 195. Event 4 has no games
        // and stays 0|0|0, while fldNumGames keeps the exported value.
        EXPECT_EQ(rows(EventRows),
                  (QStringList{"1|Tuesday League|2005-10-04|LEAGUE|Main Street "
                               "Lanes|Centerville|3|2|390|195||0000000017",
                               "2|Saturday Practice|2005-10-06|PRACTICE|Bowl-O-Rama|Springfield|"
                               "0|1|210|210|Bad lanes, very dry|0000000019",
                               "3|Open Night|2005-10-08|OPEN BOWLING|Bowl-O-Rama|Springfield|2|1|"
                               "160|160||0000000020",
                               "4|Late Entry|2005-10-11|LEAGUE|Main Street "
                               "Lanes|Centerville|1|0|0|0||0000000021"}));
        // Game 2 of the first event has no frames: the check makes it a score-only game.
        EXPECT_EQ(rows(GameRows),
                  (QStringList{"1|1|1|15|15|16|15-16|189|P|Dry||2|0000000045|N",
                               "2|1|2|16|15|16|15-16|201|N|oily, then dry|Moved left|0|"
                               "0000000046|N",
                               "3|2|1|5|5|6|5-6|210|L|Fresh||1|0000000050|N",
                               "4|3|1|22|21|22|21-22|160|N||Last game|0|0000000051|N"}));
        // The fourth frame names the game of one event and another event: it goes to the event
        // it names, with its own game number.
        EXPECT_EQ(rows(FrameRows),
                  (QStringList{"1|1|1|1|15|Blue Reactive|20|10|2-4-10|/||7/||0000000103",
                               "2|1|1|2|16|Blue Reactive|20|10|X|||X|Good one|0000000104",
                               "3|2|2|1|16|Spare ball|18|12|X|||X|Wrong event|0000000108",
                               "4|2|1|1|5|||||||X||0000000109"}));
    }
    // Each of the three exports must have a byte-identical copy in the archive folder, named with
    // the run's minute stamp. Names[i] is streamed so a failure names the file.
    void expectArchiveCopies() {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fileBytes(archive(QString::fromLatin1(Names[i]) +
                                        QStringLiteral("-12-22-2005-1435.cdb"))),
                      fixture(cdb(i)))
                << Names[i];
    }
    // The .tmp and .out intermediates of every export must be gone. This holds after failed runs
    // too, where the same check is used.
    void expectNoWorkFiles() {
        for (int i = 0; i < 3; ++i)
            for (const char* ext : {".tmp", ".out"})
                EXPECT_FALSE(QFileInfo::exists(
                    work(QString::fromLatin1(Names[i]) + QString::fromLatin1(ext))))
                    << Names[i] << ext;
    }
    // The CDB files of a folder: the rewrites, or the files as they were.
    void expectCDBFiles(const QString& folder, bool rewritten) {
        for (int i = 0; i < 3; ++i) {
            const QString out = QString::fromLatin1(Names[i]) + QStringLiteral(".out");
            EXPECT_EQ(fileBytes(QDir(folder).filePath(cdb(i))),
                      rewritten ? fixture(out) : fixture(cdb(i)))
                << qPrintable(folder) << " " << Names[i];
        }
    }
};

// A Pocket PC run where the user asks to delete PDA data: the complete path from import through
// check, archive and rewrite.
TEST_F(SyncPDATest, PocketPCRunWithDeletionImportsLogsArchivesAndRewrites) {
    pocketPC();
    writeBytes(sync(QStringLiteral("tblEvent.cdb")), "left alone\r\n");
    frmSyncPDA* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    expectFullRun(true);
    // The click returns only after the whole run, so every check below sees the final state.
    screen->cmdAddPDA->click();

    // Both logs are compared byte for byte with golden files, line endings included.
    EXPECT_EQ(fileBytes(runLog()), expected("full/PDA_SyncLog.txt"));
    EXPECT_EQ(fileBytes(SyncPDARun::masterLogPath()), expected("full/PDASyncLog-Master.log"));
    expectCompleteRows();
    expectArchiveCopies();
    expectNoWorkFiles();
    expectCDBFiles(SyncPDARun::workFolder(), true);
    EXPECT_EQ(fileBytes(sync(QStringLiteral("tblEvent.cdb"))), "left alone\r\n");
    EXPECT_FALSE(QFileInfo::exists(sync(QStringLiteral("tblGame.cdb"))));

    const auto boxes = dialogs_->messages();
    // Four message boxes in all; the date prompt is an input dialog, read from shown() below.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text,
              "This will synchronize the data from your handheld device to the Lanekeep "
              "database.");
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(boxes[1].text, "Delete data from PDA on the next synchronization?");
    EXPECT_EQ(boxes[1].icon, MsgIcon::Question);
    EXPECT_EQ(boxes[1].buttons, MsgButtons::YesNo);
    // Yes/No with the first button as default makes Yes the default answer to the deletion
    // question.
    EXPECT_EQ(boxes[1].defaultButton, MsgDefault::First);
    EXPECT_EQ(boxes[3].text, "Sync is complete. Details can be viewed in: \n" + runLog() +
                                 ".\nYou should sync your PDA at this time to update your PDA "
                                 "database.");
    EXPECT_EQ(boxes[3].icon, MsgIcon::Information);
    // The invalid date comes from the fixture's exported date 13/45/2005, which another test
    // replaces so that no prompt appears.
    const auto& input = dialogs_->shown()[2];
    EXPECT_EQ(input.prompt,
              "Invalid date.\nEnter the date that this event was bowled in mm/dd/yyyy format.");
    EXPECT_EQ(input.message.text, "");  // no default answer

    // The screen is back, its button off; the Commands menu still starts a run.
    EXPECT_TRUE(screen->isVisible());
    // After a completed run the button stays off so the same exports cannot be added twice from
    // it; the menu item still starts a run, and no export file may stay open.
    EXPECT_FALSE(screen->cmdAddPDA->isEnabled());
    EXPECT_TRUE(screen->mnuSyncPDA->isEnabled());
    EXPECT_FALSE(screen->sync.anyFileOpen());
}

// A second run over the rewritten exports must add no rows and must log every record as an error.
TEST_F(SyncPDATest, ASecondRunFromTheMenuReadsTheRewrittenFilesAndAddsNothing) {
    pocketPC();
    frmSyncPDA* screen = openScreen();
    expectFullRun(true);
    screen->cmdAddPDA->click();
    ASSERT_FALSE(screen->cmdAddPDA->isEnabled());

    // Clearing the recorded dialogs lets the second run's boxes be checked on their own.
    dialogs_->clear();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    dialogs_->expectBox(QStringLiteral("Sync Complete"));
    screen->mnuSyncPDA->trigger();
    // Counts stay at the first run's four events and four frames.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo").toInt(), 4);
    const QStringList log = TextFile::readAllLines(screen->sync.RunLogPath);
    EXPECT_TRUE(log.contains("Events processed: 4, Events added: 0, Events in error: 4"));
    EXPECT_TRUE(log.contains("Frames processed: 4, Frames added: 0, Frames in error: 4"));
    EXPECT_FALSE(screen->cmdAddPDA->isEnabled());
    // Both banners are in the master log.
    EXPECT_EQ(TextFile::readAllLines(SyncPDARun::masterLogPath()).count(QString(62, '*')), 2);

    // Loading the screen again enables the button.
    Screens::unload(QStringLiteral("frmSyncPDA"));
    // Queued events run before the screen is opened again, so the new screen does not reuse the
    // old one's state.
    processEvents();
    EXPECT_TRUE(openScreen()->cmdAddPDA->isEnabled());
}

TEST_F(SyncPDATest, TwoRunsInTheSameMinuteKeepEachTheirRunLogAndArchiveCopies) {
    // Both runs see 14:35:27, so they share the stamp 12-22-2005-1435. Times in the logs show
    // 2:35:00 PM, so the seconds are dropped.
    setSyncClock([] { return QDateTime(QDate(2005, 12, 22), QTime(14, 35, 27)); });
    pocketPC();
    frmSyncPDA* screen = openScreen();
    expectFullRun(false);
    screen->cmdAddPDA->click();
    // The second run finds other files under the same names: its copies and its log take the
    // stamp with "-2", and the first run's stay as they were.
    placeFiles(SyncPDARun::workFolder(), QStringLiteral("noevents"));
    dialogs_->clear();
    expectStart(false);
    // The first run already stored record 0000000017, so the second run asks about a duplicate;
    // the answer is No.
    dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::No);
    dialogs_->expectBox(QStringLiteral("Sync Complete"), MsgAnswer::OK,
                        QStringLiteral("There were no events to process."));
    screen->mnuSyncPDA->trigger();

    const QStringList first = TextFile::readAllLines(runLog());
    ASSERT_FALSE(first.isEmpty());
    // The first run's log must keep exactly one start line and end with its own closing line; the
    // second run must not append to it.
    EXPECT_EQ(first.count("PDA Sync started at 12/22/2005 2:35:00 PM"), 1);
    EXPECT_EQ(first.last(), "Database reconciliaton complete at 12/22/2005 2:35:00 PM");
    expectArchiveCopies();

    // The second run's log takes the same stamp plus -2 instead of overwriting the first.
    const QString secondLog = archive(QStringLiteral("PDA_SyncLog-12-22-2005-1435-2.txt"));
    const QStringList second = TextFile::readAllLines(secondLog);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.count("PDA Sync started at 12/22/2005 2:35:00 PM"), 1);
    EXPECT_EQ(second.last(), "No events to process.");
    for (int i = 0; i < 3; ++i) {
        const QString copy =
            QString::fromLatin1(Names[i]) + QStringLiteral("-12-22-2005-1435-2.cdb");
        EXPECT_EQ(fileBytes(archive(copy)), fixture(cdb(i), QStringLiteral("noevents")))
            << Names[i];
        // The log must name each archived copy by its -2 path, with "Event", "Game" or "Frame" in
        // export order.
        EXPECT_TRUE(
            second.contains(QStringLiteral("%1 CDB File archived to: %2")
                                .arg(QStringList{"Event", "Game", "Frame"}[i], archive(copy))))
            << Names[i];
    }
    const QStringList master = TextFile::readAllLines(SyncPDARun::masterLogPath());
    EXPECT_EQ(master.count(QString(62, '*')), 2);
    // Both runs write their banner and their stamp to the master log, and it points to the second
    // log by its full path.
    EXPECT_EQ(master.count("Timestamp: 12-22-2005-1435"), 2);
    EXPECT_TRUE(master.contains("Log file: " + secondLog));
    EXPECT_EQ(dialogs_->messages().back().text, "There were no events to process.");
}

TEST_F(SyncPDATest, ALineFeedInACommentIsPartOfTheComment) {
    pocketPC();
    // One record whose quoted comment holds a bare line feed, while records end in CR LF. The
    // reader must not split the record at the LF.
    writeBytes(work("tblEvent.cdb"),
               "# RECCNT=1\r\n0000000017,0x0000,7,\"Tuesday League\",\"10/04/2005\",\"League\","
               "\"Main Street Lanes\",\"Centerville\",\"Lanes 15\nand 16\",3,185.33,556\r\n");
    frmSyncPDA* screen = openScreen();
    expectStart(true);
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    dialogs_->expectBox(QStringLiteral("Sync Complete"));
    screen->cmdAddPDA->click();

    // The comment is stored with its line feed, and fldNumGames reads 3 from the field after it.
    EXPECT_EQ(rows("SELECT fldEventName, fldComment, fldNumGames FROM tblEventInfo"),
              QStringList{"Tuesday League|Lanes 15\nand 16|3"});
    // The record's games follow it: the line went on past the line feed to its end.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo WHERE fldSessionNum = 1").toInt(), 2);
    // The rewrite marks the record by changing its flag field from 0x0000 to 0x0002 and keeps the
    // line feed inside the comment.
    EXPECT_EQ(fileBytes(work("tblEvent.cdb")),
              "# RECCNT=1\r\n0000000017,0x0002,7,\"Tuesday League\",\"10/04/2005\",\"Main Street "
              "Lanes\",\"Centerville\",\"Lanes 15\nand 16\",3,185.33,556\r\n");
}

// With type "Palm", exports are taken from the configured sync folder, and the rewrites go back to
// both the work folder and the sync folder.
TEST_F(SyncPDATest, PalmRunTakesTheFilesFromTheSyncFolderAndGivesTheRewritesBack) {
    configure(QStringLiteral("Palm"), syncDir_.path());
    placeFiles(syncDir_.path());
    // The work folder does not exist yet; the run creates it before copying the exports in.
    ASSERT_FALSE(QFileInfo::exists(SyncPDARun::workFolder()));
    frmSyncPDA* screen = openScreen();
    expectFullRun(true);
    screen->cmdAddPDA->click();

    EXPECT_EQ(fileBytes(runLog()), expected("full/PDA_SyncLog.txt"));
    expectCompleteRows();
    expectArchiveCopies();
    expectNoWorkFiles();
    expectCDBFiles(SyncPDARun::workFolder(), true);
    expectCDBFiles(syncDir_.path(), true);
}

TEST_F(SyncPDATest, PalmRunWithoutDeletionWritesNoRewriteAndLeavesTheFiles) {
    // The configuration is read again while a setting is empty.
    configure(QStringLiteral("Palm"), syncDir_.path());
    // Clearing lkp.HHType checks that the run takes the type from the configuration file and not
    // from the value in memory.
    lkp.HHType.clear();
    placeFiles(syncDir_.path());
    frmSyncPDA* screen = openScreen();
    expectFullRun(false);
    screen->cmdAddPDA->click();

    QByteArray log = expected("full/PDA_SyncLog.txt");
    // The golden log differs only in the line that records the deletion answer.
    log.replace("PDA data to be deleted on next sync.", "PDA data to be retained.");
    EXPECT_EQ(fileBytes(runLog()), log);
    expectCompleteRows();
    expectNoWorkFiles();
    // Without deletion there are no rewrites, so both folders keep the original exports.
    expectCDBFiles(SyncPDARun::workFolder(), false);
    expectCDBFiles(syncDir_.path(), false);
}

TEST_F(SyncPDATest, ATypeOtherThanPalmLooksInTheWorkFolderOnly) {
    // Lowercase "palm" is not treated as Palm: the files come from the work folder, and the sync
    // folder's file stays as it was.
    configure(QStringLiteral("palm"), syncDir_.path());
    placeFiles(SyncPDARun::workFolder());
    writeBytes(sync(QStringLiteral("tblEvent.cdb")), "left alone\r\n");
    frmSyncPDA* screen = openScreen();
    expectFullRun(true);
    screen->cmdAddPDA->click();
    expectCompleteRows();
    expectCDBFiles(SyncPDARun::workFolder(), true);
    EXPECT_EQ(fileBytes(sync(QStringLiteral("tblEvent.cdb"))), "left alone\r\n");
}

TEST_F(SyncPDATest, DuplicateRecordIdAnsweredNoIsLoggedAndItsGamesGoToTheNextEventOfTheirId) {
    pocketPC();
    // Two existing events share id 0000000017: one has a date, and one is inserted without a date
    // to show how an empty date reads in the question.
    const qint32 old = addEvent("Old League", QDate(2005, 9, 27));
    sql("UPDATE tblEventInfo SET fldHHRecordID = '0000000017' WHERE fldSessionNum = ?", {old});
    sql("INSERT INTO tblEventInfo (fldEventName, fldHHRecordID) VALUES ('Older League', "
        "'0000000017')");
    frmSyncPDA* screen = openScreen();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::No);
    expectDateBoxes();
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    dialogs_->expectBox(QStringLiteral("Sync Complete"));
    screen->cmdAddPDA->click();

    // Index 2 follows the two start boxes.
    const MessageBoxRequest question = dialogs_->messages()[2];
    // Every matching stored event is listed, then the PDA record. Stored dates print as M/D/YYYY
    // without leading zeros (9/27/2005), while the PDA date appears as exported (10/04/2005).
    EXPECT_EQ(question.text,
              "Duplicate Event(s) Found:\nEvent: Old League\nDate Bowled: 9/27/2005\n"
              "Event: Older League\nDate Bowled: \nPDA Record\nEvent: Tuesday League\n"
              "Date: 10/04/2005\nAdd record from PDA?");
    EXPECT_EQ(question.icon, MsgIcon::Exclamation);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgDefault::First);

    const QStringList log = TextFile::readAllLines(runLog());
    EXPECT_TRUE(log.contains("Conflicting record ID 0000000017 not processed."));
    EXPECT_TRUE(log.contains("Events processed: 5, Events added: 3, Events in error: 2"));
    // "Late Entry" (key 5) is now the first event added with the handheld id 7.
    EXPECT_TRUE(
        log.contains("Record ID: 0000000045 added to database, Event key: 5, Game number: 1"));
    // Answering No leaves only the two rows seeded by the test with that id.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo WHERE fldHHRecordID = '0000000017'"), 2);
}

TEST_F(SyncPDATest, DuplicateRecordIdAnsweredYesAddsASecondRowWithTheSameId) {
    pocketPC();
    const qint32 old = addEvent("Old League", QDate(2005, 9, 27));
    sql("UPDATE tblEventInfo SET fldHHRecordID = '0000000017' WHERE fldSessionNum = ?", {old});
    frmSyncPDA* screen = openScreen();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Duplicate Record ID"), MsgAnswer::Yes,
                        QStringLiteral("Event: Old League\nDate Bowled: 9/27/2005\nPDA Record"));
    expectDateBoxes();
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    dialogs_->expectBox(QStringLiteral("Sync Complete"));
    screen->cmdAddPDA->click();

    // Answering Yes adds the PDA event as key 2 beside the existing key 1, both with the same
    // handheld id.
    EXPECT_EQ(rows("SELECT fldSessionNum, fldEventName FROM tblEventInfo WHERE fldHHRecordID = "
                   "'0000000017'"),
              (QStringList{"1|Old League", "2|Tuesday League"}));
    // The record's first game attaches to the newly added event, key 2.
    EXPECT_TRUE(TextFile::readAllLines(runLog()).contains(
        "Record ID: 0000000045 added to database, Event key: 2, Game number: 1"));
}

TEST_F(SyncPDATest, AConfigurationFileWithEmptyValuesLetsTheRunGoOnInTheWorkFolder) {
    // Empty type and folder values still let the run go on, reading the work folder and producing
    // the same log as a full run.
    configure(QString(), QString());
    placeFiles(SyncPDARun::workFolder());
    frmSyncPDA* screen = openScreen();
    expectFullRun(true);
    screen->cmdAddPDA->click();
    EXPECT_EQ(fileBytes(runLog()), expected("full/PDA_SyncLog.txt"));
    expectCompleteRows();
    expectCDBFiles(SyncPDARun::workFolder(), true);
}

TEST_F(SyncPDATest, AFileDeclaringNoEventsEndsTheRunKeepingTheEventsReadBeforeIt) {
    // The noevents set has a file that declares no events after the first event was read.
    pocketPC(QStringLiteral("noevents"));
    frmSyncPDA* screen = openScreen();
    expectStart(true);
    dialogs_->expectBox(QStringLiteral("Sync Complete"), MsgAnswer::OK,
                        QStringLiteral("There were no events to process."));
    screen->cmdAddPDA->click();

    EXPECT_EQ(fileBytes(runLog()), expected("noevents/PDA_SyncLog.txt"));
    EXPECT_EQ(fileBytes(SyncPDARun::masterLogPath()), expected("full/PDASyncLog-Master.log"));
    EXPECT_EQ(dialogs_->messages().back().text, "There were no events to process.");
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    // Only the first event remains, with the values the reader gave it, because no check ran to
    // complete its counts.
    EXPECT_EQ(rows(EventRows), QStringList{ImportedEventRows[0]});
    expectNoWorkFiles();
    // The run ended before any rewrite, so the event export is unchanged.
    EXPECT_EQ(fileBytes(work("tblEvent.cdb")), fixture("tblEvent.cdb", "noevents"));
    EXPECT_TRUE(screen->isVisible());
    // An early end leaves the button on, unlike a completed run.
    EXPECT_TRUE(screen->cmdAddPDA->isEnabled());
    EXPECT_FALSE(screen->sync.anyFileOpen());
}

TEST_F(SyncPDATest, AGamesFileDeclaringNoGamesAfterEventsWereAddedKeepsThemUnchecked) {
    // Here it is the games file that declares no games, after the events were added.
    pocketPC(QStringLiteral("nogames"));
    frmSyncPDA* screen = openScreen();
    expectStart(true);
    expectDateBoxes();
    dialogs_->expectBox(QStringLiteral("Sync Complete"), MsgAnswer::OK,
                        QStringLiteral("There were no games to process."));
    screen->cmdAddPDA->click();

    EXPECT_EQ(fileBytes(runLog()), expected("nogames/PDA_SyncLog.txt"));
    // The rows as the reader added them: no database check ran.
    EXPECT_EQ(rows(EventRows), ImportedEventRows);
    // No check ran, so there is no check report file.
    EXPECT_FALSE(QFileInfo::exists(dataFile(QString::fromLatin1(DbReportFileName))));
    expectNoWorkFiles();
    EXPECT_EQ(fileBytes(work("tblEvent.cdb")), fixture("tblEvent.cdb"));
    // Both exports keep their contents: neither was rewritten.
    EXPECT_EQ(fileBytes(work("tblGame.cdb")), fixture("tblGame.cdb", "nogames"));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->cmdAddPDA->isEnabled());
}

// A failed run stores nothing: the export files stay as they were, and a run that kept the rows
// read before the failure would leave the next one to meet them as duplicates and drop the rest.
TEST_F(SyncPDATest, ANumberPastItsColumnFailsTheRunAndStoresNothing) {
    // Field 4 of the third line of tblGame.cdb holds 40000, past the 16-bit range: 40000 > 32,767.
    pocketPC(QStringLiteral("overflow"));
    QPointer<frmSyncPDA> screen = openScreen();
    expectStart(true);
    expectDateBoxes();
    dialogs_->expectBox(QStringLiteral("Database Error"));
    screen->cmdAddPDA->click();

    expectErrorBox(
        "Error Number: 6\nError: Line 3 of tblGame.cdb: Overflow: field 4 (40000) is past the "
        "range -32,768 to 32,767\nModule: Sync PDA, ReadCDBGames.");
    EXPECT_FALSE(screen->sync.anyFileOpen());
    // After an error box the run returns to the main menu, with no other screen left open.
    expectMainMenuAlone();
    processEvents();
    EXPECT_TRUE(screen.isNull());

    EXPECT_EQ(fileBytes(runLog()), expected("overflow/PDA_SyncLog.txt"));
    EXPECT_EQ(fileBytes(SyncPDARun::masterLogPath()), expected("overflow/PDASyncLog-Master.log"));
    // Events read before the bad game line are not kept; both tables stay empty.
    EXPECT_EQ(rows(EventRows), QStringList());
    EXPECT_EQ(rows(GameRows), QStringList());
    // No later step: no check; the work copies and rewrites are gone.
    EXPECT_FALSE(QFileInfo::exists(dataFile(QString::fromLatin1(DbReportFileName))));
    expectNoWorkFiles();
    // The pending file goes away with the work copies.
    EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fileBytes(work(cdb(i))), fixture(cdb(i), QStringLiteral("overflow"))) << Names[i];
}

// A number past a double and a NUL in a text fail the run through its error path with a box
// naming the file and the line; the export files stay as they were.
TEST_F(SyncPDATest, ANumberPastADoubleOrANulFailsTheRunNamingTheFileAndLine) {
    // One bad export per case: which file to change, the byte string replaced, whether date
    // prompts come first, and the expected error text.
    struct Case {
        int file;  // 0 events, 1 games, 2 frames
        QByteArray from, to;
        bool dateBoxes;  // the third event is read before the failure
        QString box;
    };
    const Case cases[] = {
        {1, "13,7,2,201,", "13,7,2,1e400,", true,
         "Error Number: 6\nError: Line 3 of tblGame.cdb: Overflow: field 4 (1e400) is past the "
         "range -32,768 to 32,767\nModule: Sync PDA, ReadCDBGames."},
        {0, "\",3,185.33,556", "\",3,1e309,556", false,
         "Error Number: 6\nError: Line 3 of tblEvent.cdb: Overflow: field 9 (1e309) is past the "
         "range -1.79769313486232E+308 to 1.79769313486232E+308\nModule: Sync PDA, "
         "ReadCDBEvents."},
        {0, "# RECCNT=5", "# RECCNT=1e400", false,
         "Error Number: 6\nError: Line 2 of tblEvent.cdb: Overflow: the record count (1e400) is "
         "past the range -2,147,483,648 to 2,147,483,647\nModule: Sync PDA, ReadCDBEvents."},
        {0, "Tuesday League", QByteArray("Tuesday\0 League", 15), false,
         "Error Number: 5\nError: Line 3 of tblEvent.cdb: character 29 is a NUL character\n"
         "Module: Sync PDA, ReadCDBEvents."},
        {2, "\"Good one\"", QByteArray("\"Good\0one\"", 10), true,
         "Error Number: 5\nError: Line 3 of tblFrame.cdb: character 79 is a NUL character\n"
         "Module: Sync PDA, ReadCDBFrames."},
    };
    for (const Case& c : cases) {
        // The "Error:" line of each expected box labels the case in any failure output.
        SCOPED_TRACE(c.box.section('\n', 1, 1).toStdString());
        pocketPC();
        QByteArray exports[3];
        for (int i = 0; i < 3; ++i) {
            exports[i] = fixture(cdb(i));
            if (i == c.file) {
                // The replaced text must be present, or the case would run on an unchanged export.
                ASSERT_TRUE(exports[i].contains(c.from));
                exports[i].replace(c.from, c.to);
            }
            writeBytes(work(cdb(i)), exports[i]);
        }
        QPointer<frmSyncPDA> screen = openScreen();
        expectStart(true);
        // Date prompts come only in cases where the reader reaches the event with the invalid date
        // before it fails.
        if (c.dateBoxes)
            expectDateBoxes();
        dialogs_->expectBox(QStringLiteral("Database Error"));
        screen->cmdAddPDA->click();

        expectErrorBox(c.box);
        expectMainMenuAlone();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fileBytes(work(cdb(i))), exports[i]) << Names[i];
        // The failed run stored nothing, not even the rows read before the bad line.
        for (const char* table : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"})
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(),
                0)
                << table;
        // The screen must be gone before the next case opens a new one; tables are then emptied,
        // frames before games before events.
        processEvents();
        EXPECT_TRUE(screen.isNull());
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

// A table whose last key is 2,147,483,647 can take no further row: the reader that would add
// one fails the run with the overflow error, no row gets a key past the limit or a wrapped one,
// and the export files are left as they were for the next run.
TEST_F(SyncPDATest, AKeyAtItsLimitFailsTheRunWithNoKeyPastItAndTheExportFilesAsTheyWere) {
    // For each table, its key column and the reader that would add the next row to it.
    struct Case {
        const char* table;
        const char* key;
        const char* step;
    };
    const Case cases[] = {
        {"tblEventInfo", "fldSessionNum", "ReadCDBEvents"},
        {"tblGameInfo", "fldGameKey", "ReadCDBGames"},
        {"tblFrameInfo", "fldFrameKey", "ReadCDBFrames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Clearing sqlite_sequence resets SQLite's AUTOINCREMENT counters, so only the seeded row
        // sets the next key.
        for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo", "sqlite_sequence"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // One row at the largest 32-bit key, 2,147,483,647, leaves no room for another key in that
        // table.
        sql(QStringLiteral("INSERT INTO %1 (%2, fldHHRecordID) VALUES (2147483647, 'NONE')")
                .arg(QLatin1String(c.table), QLatin1String(c.key)));
        // Every date reads, so that no question stops a run that goes too far.
        pocketPC();
        QByteArray exports[3];
        for (int i = 0; i < 3; ++i) {
            // Replacing the invalid date removes the date prompt, so only the error box can
            // appear.
            exports[i] = fixture(cdb(i)).replace("13/45/2005", "10/06/2005");
            writeBytes(work(cdb(i)), exports[i]);
        }
        frmSyncPDA* screen = openScreen();
        expectStart(true);
        dialogs_->expectBox(QStringLiteral("Database Error"));
        screen->cmdAddPDA->click();

        // This overflow names no file or line, only the reader that needed the key.
        expectErrorBox(QStringLiteral("Error Number: 6\nError: Overflow\nModule: Sync PDA, %1.")
                           .arg(QLatin1String(c.step)));
        expectMainMenuAlone();
        // No key or session reference may be above the limit, or zero or negative as it would be
        // after wrapping.
        for (const char* key :
             {"tblEventInfo.fldSessionNum", "tblGameInfo.fldGameKey", "tblGameInfo.fldSessionNum",
              "tblFrameInfo.fldFrameKey", "tblFrameInfo.fldSessionNum"}) {
            const QString field = QString::fromLatin1(key);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 2147483647 OR "
                                            "%2 < 1")
                                 .arg(field.section('.', 0, 0), field.section('.', 1))),
                      0)
                << key;
        }
        // The seeded key must still be the largest in its table.
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                             .arg(QLatin1String(c.key), QLatin1String(c.table))),
                  2147483647);
        // Nothing of the run is stored, not even the events of games that found no key.
        EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM tblEventInfo) + (SELECT COUNT(*) FROM "
                         "tblGameInfo) + (SELECT COUNT(*) FROM tblFrameInfo)"),
                  1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fileBytes(work(cdb(i))), exports[i]) << Names[i];
        // Lets the failed screen close before the next case.
        processEvents();
    }
}

TEST_F(SyncPDATest, ALineCutShortFailsTheRunNamingItsFileAndLine) {
    // The cut set has a third event line that ends before field 7; the error names that line and
    // the parsing step.
    pocketPC(QStringLiteral("cut"));
    frmSyncPDA* screen = openScreen();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Database Error"));
    screen->cmdAddPDA->click();

    expectErrorBox(
        "Error Number: 5\nError: Line 3 of tblEvent.cdb: the record ends before field 7\n"
        "Module: Sync PDA, ParseDBLine.");
    expectMainMenuAlone();
    EXPECT_EQ(fileBytes(SyncPDARun::masterLogPath()), expected("cut/PDASyncLog-Master.log"));
    QByteArray log = expected("cut/PDA_SyncLog.txt");
    // The run was started without deletion, so the golden log's deletion line reads as retention.
    log.replace("PDA data to be deleted on next sync.", "PDA data to be retained.");
    EXPECT_EQ(fileBytes(runLog()), log);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 0);
}

// No configuration file is written, so the run stops with its own critical box instead of the
// database error box.
TEST_F(SyncPDATest, WithoutAConfigurationFileTheRunEndsWithItsOwnMessage) {
    placeFiles(SyncPDARun::workFolder());
    frmSyncPDA* screen = openScreen();
    expectStart(true);
    dialogs_->expectBox(QStringLiteral("PDA Configuration Error"));
    screen->cmdAddPDA->click();

    const auto box = dialogs_->messages().back();
    EXPECT_EQ(box.text,
              "No PDA configuration was read. Click OK to return to the main menu, and from the "
              "main menu select 'File -> Handheld Setup' to set up your PDA for use with "
              "Lanekeep.");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    const QStringList master = TextFile::readAllLines(SyncPDARun::masterLogPath());
    // The fifth and last line of the master log records why the run stopped.
    ASSERT_EQ(master.size(), 5);
    EXPECT_EQ(master[4], "No PDA configuration file.");
    expectMainMenuAlone();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 0);
}

TEST_F(SyncPDATest, AMissingExportFailsThePreparationAndCreatesTheFoldersFirst) {
    // The configuration points at a sync folder with no exports, so the first missing copy,
    // tblEvent.cdb, stops the preparation.
    configure(QStringLiteral("PPC"), syncDir_.path());
    ASSERT_FALSE(QFileInfo::exists(SyncPDARun::workFolder()));
    frmSyncPDA* screen = openScreen();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Database Error"));
    screen->cmdAddPDA->click();

    expectErrorBox("Error Number: 53\nError: File not found: " + work("tblEvent.cdb") +
                   "\nModule: Sync PDA, Prep_Files.");
    // The archive folder and the run log exist before the failure, so the folders and the log are
    // created before the copies.
    EXPECT_TRUE(QFileInfo(SyncPDARun::archiveFolder()).isDir());
    EXPECT_TRUE(QFileInfo::exists(runLog()));
    expectMainMenuAlone();
}

// A work copy that cannot be written (a folder in its place) names the file and the system's
// reason, under the error number and module line of the preparation.
TEST_F(SyncPDATest, AWorkCopyThatCannotBeWrittenNamesItsPathAndWhy) {
    pocketPC();
    // A folder stands where the games work copy must be written.
    ASSERT_TRUE(QDir().mkpath(work("tblGame.tmp/inside")));
    frmSyncPDA* screen = openScreen();
    expectStart(false);
    dialogs_->expectBox(QStringLiteral("Database Error"));
    screen->cmdAddPDA->click();

    expectErrorBox("Error Number: 75\nError: Path/File access error: " + work("tblGame.tmp") +
                   " (It is a folder, not a regular file)\nModule: Sync PDA, Prep_Files.");
    // No partial .part file is left behind after the failed write.
    EXPECT_FALSE(QFileInfo::exists(work("tblGame.tmp.part")));
    expectMainMenuAlone();
}

TEST_F(SyncPDATest, AMasterLogThatCannotBeOpenedEndsTheRunBeforeAnyQuestion) {
    // A plain file takes the work folder's path, so the run fails before it shows its start
    // questions.
    writeBytes(SyncPDARun::workFolder(), "a file where the folder belongs");
    frmSyncPDA* screen = openScreen();
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Module: Sync PDA, cmdAddPDA."));
    screen->cmdAddPDA->click();
    // The error box is the only dialog, and it omits the "If this persists" text.
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_FALSE(dialogs_->messages()[0].text.contains("If this persists"));
    expectMainMenuAlone();
}

TEST_F(SyncPDATest, ScreenHoldsItsCaptionButtonsAndMenus) {
    frmSyncPDA* screen = openScreen();
    // Window title and header label carry the same caption, and the logo must be loaded.
    EXPECT_EQ(screen->windowTitle(), "Synchronize PDA");
    EXPECT_EQ(screen->lblTitle->text(), "Synchronize PDA");
    EXPECT_FALSE(screen->imgLKP->pixmap().isNull());
    EXPECT_EQ(screen->cmdAddPDA->text(), "Add &PDA Data");
    EXPECT_EQ(screen->cmdRetMain->text(), "Main Men&u");
    EXPECT_EQ(screen->cmdExit->text(), "&Exit");
    // Every button needs a tooltip; the object name identifies a button that has none.
    for (QPushButton* b : {screen->cmdAddPDA, screen->cmdRetMain, screen->cmdExit})
        EXPECT_FALSE(b->toolTip().isEmpty()) << qPrintable(b->objectName());
    // captionsOf pairs object names with captions, so the order and the accelerators of every menu
    // are checked.
    EXPECT_EQ(captionsOf(screen->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuHelp=&Help"}));
    EXPECT_EQ(captionsOf(screen->mnuFile->actions()), QStringList{"mnuExit=&Exit"});
    EXPECT_EQ(captionsOf(screen->mnuCommands->actions()),
              (QStringList{"mnuSyncPDA=Add &PDA Data", "mnuRetMain=Main Men&u"}));
    EXPECT_EQ(captionsOf(screen->mnuHelp->actions()),
              (QStringList{"mnuLKPHelp=&Lanekeep Help", "mnuAbout=&About Lanekeep"}));
    EXPECT_EQ(screen->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));

    // F1 help opens topic 0, and About loads frmAbout.
    screen->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    screen->mnuAbout->trigger();
    EXPECT_TRUE(Screens::isLoaded(QStringLiteral("frmAbout")));

    // Answering No to the exit question keeps the program running.
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No);
    screen->mnuExit->trigger();
    EXPECT_FALSE(dialogs_->programEnded());

    // Answering No keeps the screen; answering Yes through the button leaves for the main menu,
    // with Yes as the default answer.
    dialogs_->expectBox(QStringLiteral("Return to Main Menu"), MsgAnswer::No);
    screen->mnuRetMain->trigger();
    EXPECT_TRUE(screen->isVisible());
    dialogs_->expectBox(QStringLiteral("Return to Main Menu"), MsgAnswer::Yes);
    screen->cmdRetMain->click();
    const auto question = dialogs_->messages().back();
    EXPECT_EQ(question.text, "Return to the main menu?");
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.defaultButton, MsgDefault::First);
    expectMainMenuAlone();
}

}  // namespace
