// An import on a disk that keeps failing every sync of the database and its log: the commit
// fails, and the file opened again may show its rows from a log the disk never took. The rows
// count as stored only once the database file holding them is synced; until then the export
// files stay as they were, and the marker and staged files wait for the next import.
#include <QDirIterator>

#include "FailingSyncs.h"
#include "SyncFaultSupport.h"
#include "platform/FileReplacement.h"

namespace {

class SyncUnconfirmedTest : public SyncCallKillTest {
protected:
    void SetUp() override {
        SyncCallKillTest::SetUp();
        referenceRun(false);
        prepare(folderFor("failing"), false);
        // The file and its tables exist before the disk starts failing, as for a user with
        // records.
        openDatabase();
        Database::close();
    }
    static QStringList staged() {
        QStringList out;
        for (const QString& name :
             QDir(SyncPDARun::workFolder()).entryList(QDir::Files | QDir::Hidden))
            if (FileReplacement::isStagedName(name))
                out << name;
        return out;
    }
    // The run on the failing disk: no success, the export files as they were, the marker and the
    // three staged files kept, and a box that says the records could not be confirmed.
    // The log holds the frames of an earlier save when the disk starts failing: a log begun anew
    // would fail at its first sync, before any row of the run is written.
    void failedRun(FailingSyncs& disk) {
        openDatabase();
        sql("INSERT INTO tblEventInfo (fldEventName) VALUES ('Earlier save')");
        sql("DELETE FROM tblEventInfo");
        disk.setFailing(true);
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        EXPECT_GT(disk.failedSyncs(), 0);
        EXPECT_FALSE(answers.titles.contains("Sync Complete"))
            << qPrintable(answers.titles.join('|'));
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_EQ(answers.titles.last(), "PDA Sync");
        EXPECT_TRUE(answers.texts.last().startsWith(
            "The records were written to the database, but the disk did not confirm that they "
            "reached it:"))
            << qPrintable(answers.texts.last());
        EXPECT_TRUE(answers.texts.last().contains("No export file was replaced."));
        EXPECT_EQ(exportFiles(), exports_);
        EXPECT_TRUE(QFileInfo::exists(SyncPDARun::pendingPath()));
        EXPECT_EQ(staged().size(), 3);
    }
    // The next import on a disk that works finishes the run from what it finds: every record
    // once, the rewrites in place, no question, nothing left behind.
    void finishedOnceTheDiskWorks(const QStringList& expectedTitles) {
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(answers.titles, expectedTitles);
        expectEveryRecordOnce(Few);
        EXPECT_EQ(exportFiles(), rewrites_);
        expectNoLeftovers();
        EXPECT_EQ(staged(), QStringList());
    }
};

// The disk keeps failing at the next import too: it waits, saying so, and changes nothing. Once
// the disk works, in the same program or in the next one, the run is finished and reads nothing
// else.
TEST_F(SyncUnconfirmedTest, RowsReadBackAfterAFailedCommitWaitForTheDiskBeforeAnyFileIsReplaced) {
    for (const bool sameProgram : {true, false}) {
        SCOPED_TRACE(sameProgram ? "same program" : "next program");
        prepare(folderFor(sameProgram ? "same" : "next"), false);
        openDatabase();
        Database::close();
        FailingSyncs disk(false);
        failedRun(disk);
        {
            const QByteArray marker = fileBytes(SyncPDARun::pendingPath());
            AnswerAll answers(MsgAnswer::Yes);
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
            EXPECT_EQ(answers.titles, QStringList{"PDA Sync"});
            ASSERT_FALSE(answers.texts.isEmpty());
            EXPECT_TRUE(answers.texts.last().contains(
                "Lanekeep cannot confirm that its records reached the disk"))
                << qPrintable(answers.texts.last());
            EXPECT_TRUE(answers.texts.last().contains("Nothing was imported."));
            EXPECT_EQ(fileBytes(SyncPDARun::pendingPath()), marker);
            EXPECT_EQ(staged().size(), 3);
            EXPECT_EQ(exportFiles(), exports_);
        }
        if (!sameProgram)
            Database::close();
        disk.setFailing(false);
        if (!sameProgram)
            openDatabase();
        finishedOnceTheDiskWorks({"Sync Complete"});
        Database::close();
    }
}

// The commit's sync and the one of the connection's close fail, and then the disk works: the
// file opened again holds the rows, a checkpoint syncs them into the database file, and the run
// ends whole, with or without deletion.
TEST_F(SyncUnconfirmedTest, AFailedCommitWhoseRowsACheckpointSyncsIntoTheFileCountsAsStored) {
    for (const bool deleteData : {true, false}) {
        SCOPED_TRACE(deleteData ? "with deletion" : "without deletion");
        prepare(folderFor(deleteData ? "deleted" : "kept"), false);
        openDatabase();
        Database::close();
        FailingSyncs disk(false);
        openDatabase();
        sql("INSERT INTO tblEventInfo (fldEventName) VALUES ('Earlier save')");
        sql("DELETE FROM tblEventInfo");
        disk.failNext(2);
        {
            AnswerAll answers(MsgAnswer::Yes, deleteData ? MsgAnswer::Yes : MsgAnswer::No);
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
                << qPrintable(answers.texts.join('|'));
            EXPECT_EQ(disk.failedSyncs(), 2);
            EXPECT_EQ(answers.titles.last(), "Sync Complete");
        }
        expectEveryRecordOnce(Few);
        EXPECT_EQ(exportFiles(), deleteData ? rewrites_ : exports_);
        expectNoLeftovers();
        // The database file itself holds them, without its log.
        const QString db = DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName));
        const QString copy = folderFor("copy.sqlite");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(db, copy));
        Database::close();
        Database::open(copy);
        expectEveryRecordOnce(Few);
        Database::close();
    }
}

// The engine makes its log when the file is opened and syncs the log's folder once, at the first
// commit, going on whatever the disk answers: a log whose name never reached the disk may vanish
// in a power cut with the rows in it. With every sync of that folder failing (the child traced on
// that folder alone), the commit stores nothing, for certain, and says why: no export file is
// replaced and no marker is left. Once the folder can be synced, the next import stores every
// record once.
TEST_F(SyncUnconfirmedTest, AnImportWhoseDatabaseFolderCannotBeSyncedStoresNothing) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    const QString folder = folderFor("failing");
    {
        KilledRun child(QStringLiteral("strace"),
                        {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-P"), folder, QStringLiteral("-e"),
                         QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-e"),
                         QStringLiteral("inject=fsync,fdatasync:error=EIO"),
                         QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
        EXPECT_TRUE(child.finish("failed")) << child.errors().constData();
        const QByteArray boxes = child.errors();
        EXPECT_TRUE(
            boxes.contains("box: Database Error: Error Number: -2147467259\nError: The "
                           "folder " +
                           QFile::encodeName(folder) +
                           " that holds the database could not be synced (Input/output "
                           "error): nothing was stored.\nModule: Sync PDA, "
                           "Sync_Cleanup."))
            << boxes.constData();
    }
    EXPECT_EQ(exportFiles(), exports_);
    EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    EXPECT_EQ(staged(), QStringList());
    openDatabase();
    EXPECT_EQ(stored(), "0|0|0");
    finishedOnceTheDiskWorks({"PDA Sync", "Delete PDA Data", "Check Complete", "Sync Complete"});
    Database::close();
}

// A new file is switched to its write-ahead log before anything is stored in it. Where the disk
// fails that switch (the first sync of the child, of the journal the switch writes), a file left
// in another journal mode would end every commit by removing a journal whose removal no sync
// makes last: a power cut after the export files were replaced could bring it back and undo the
// import. The file is not used: nothing is stored and no export file replaced, and once the disk
// works the file gets its log and the next import stores every record once.
TEST_F(SyncUnconfirmedTest, AFileThatCannotBeSwitchedToItsLogIsNotUsed) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    const QString folder = folderFor("fresh");
    prepare(folder, false);
    {
        KilledRun child(QStringLiteral("strace"),
                        {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-e"), QStringLiteral("trace=fdatasync"),
                         QStringLiteral("-e"), QStringLiteral("inject=fdatasync:error=EIO:when=1"),
                         QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
        EXPECT_FALSE(child.finish("started"));
        EXPECT_TRUE(child.errors().contains(
            "could not be switched to its write-ahead log (disk I/O error): nothing was stored."))
            << child.errors().constData();
    }
    EXPECT_EQ(exportFiles(), exports_);
    EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    openDatabase();
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(stored(), "0|0|0");
    finishedOnceTheDiskWorks({"PDA Sync", "Delete PDA Data", "Check Complete", "Sync Complete"});
    Database::close();
}

// The log that the disk never took is lost (a power cut): the next import finds none of the
// run's rows, drops its staged files and imports the export files, which it finds as they were.
TEST_F(SyncUnconfirmedTest, ALogLostBeforeTheDiskTookItLeavesTheRunToBeImportedAgain) {
    {
        FailingSyncs disk(false);
        failedRun(disk);
        Database::close();
    }
    const QString db = DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName));
    ASSERT_TRUE(QFileInfo::exists(db + "-wal"));
    ASSERT_TRUE(QFile::remove(db + "-wal"));
    openDatabase();
    EXPECT_EQ(stored(), "0|0|0");
    finishedOnceTheDiskWorks({"PDA Sync", "Delete PDA Data", "Check Complete", "Sync Complete"});
    Database::close();
}

// Through the screens, on a log begun anew, the same disk fails the commit before any row is
// written: the error box, nothing stored, no marker, the export files as they were.
TEST_F(SyncUnconfirmedTest, ThroughTheScreensTheFailingDiskEndsWithTheErrorBoxAndNothingStored) {
    FailingSyncs disk;
    openDatabase();
    QPointer<frmSyncPDA> screen = openScreen();
    expectStart(true);
    dialogs_->expectBox(QStringLiteral("Check Complete"));
    dialogs_->expectBox(QStringLiteral("Database Error"));
    screen->cmdAddPDA->click();
    ASSERT_FALSE(dialogs_->messages().empty());
    EXPECT_EQ(dialogs_->messages().back().text,
              "Error Number: -2147467259\nError: disk I/O error\nModule: Sync PDA, Sync_Cleanup.");
    EXPECT_EQ(stored(), "0|0|0");
    EXPECT_EQ(exportFiles(), exports_);
    EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    EXPECT_EQ(staged(), QStringList());
}

}  // namespace
