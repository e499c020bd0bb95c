// The driver: the event query, how a failing step ends the report, and the copy into the
// handheld synchronisation folder.
#include <sys/mount.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FoldingTexts.h"
#include "ReportTestSupport.h"
#include "SmallDisk.h"
#include "Unprivileged.h"
#include "shell/LKP_Globals.h"

namespace {

// Adds helpers that read the written report back as lines, count the events a set of filters
// selects, and make a synchronisation folder under the test's data folder.
class ReportWriterTest : public ReportTest {
protected:
    QStringList writtenLines() const {
        // Lines end in CR LF, so a report ending "a\r\nb\r\n" splits into "a", "b" and an empty
        // piece; dropping that last empty piece gives two lines, not three.
        QStringList lines = QString::fromLatin1(written()).split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    qint32 countOf(const QString& typeFilter, const QString& name = QString(),
                   const QDate& from = QDate(), const QDate& to = QDate()) {
        // Form_SQL only builds the query in RptSQL, and Open_DB then runs it and leaves the number
        // of matching events in RptEventCount. Both must succeed in that order for the count to
        // mean anything, but a failure only marks the test and still returns the count.
        EXPECT_TRUE(Form_SQL("Statistics", typeFilter, 0, from, to, name));
        EXPECT_TRUE(Open_DB());
        return RptEventCount;
    }
    QString syncFolder() {
        // mkpath also succeeds when the folder already exists, so every call returns the same
        // usable "Sync" folder.
        QDir(dataDir_.path()).mkpath("Sync");
        return dataFile("Sync");
    }
};

// Each condition is bound as a ? parameter rather than written into the text. The first condition
// opens with WHERE and each later one with AND, and the parameters follow the conditions in order:
// type, start date, end date, name.
TEST_F(ReportWriterTest, EventQueryConditionsOpenWithWhereThenAnd) {
    struct Case {
        const char* typeFilter;
        QDate from, to;
        const char* name;
        const char* text;
        QVariantList params;
    };
    const QDate from(2006, 3, 1), to(2006, 3, 31);
    const Case cases[] = {
        {"All Events", {}, {}, "", "SELECT * FROM tblEventInfo", {}},
        {"League",
         from,
         to,
         "",
         "SELECT * FROM tblEventInfo WHERE fldEventType = ? AND fldDateBowled >= ? AND "
         "fldDateBowled <= ?",
         {"League", from, to}},
        {"All Events",
         {},
         {},
         "Seniors' Cup",
         "SELECT * FROM tblEventInfo WHERE lk_fold(fldEventName) = lk_fold(?)",
         {"Seniors' Cup"}},
        {"All Events",
         from,
         to,
         "Cup",
         "SELECT * FROM tblEventInfo WHERE fldDateBowled >= ? AND fldDateBowled <= ? AND "
         "lk_fold(fldEventName) = lk_fold(?)",
         {from, to, "Cup"}},
        {"Practice",
         {},
         {},
         "Cup",
         "SELECT * FROM tblEventInfo WHERE fldEventType = ? AND lk_fold(fldEventName) = "
         "lk_fold(?)",
         {"Practice", "Cup"}},
    };
    // An unfiltered "All Events" request adds no WHERE at all, and "All Events" never becomes a
    // type condition.
    for (const Case& c : cases) {
        ASSERT_TRUE(Form_SQL("Statistics", c.typeFilter, 0, c.from, c.to, c.name));
        EXPECT_EQ(RptSQL.text, c.text);
        EXPECT_EQ(RptSQL.params, c.params) << c.text;
    }
    // The event report selects its event by key; the filters play no part.
    ASSERT_TRUE(Form_SQL("Full", "League", 42, from, to, "Cup"));
    // Only the event key passed as 42 reaches the query; type, dates and name are dropped.
    EXPECT_EQ(RptSQL.text, "SELECT * FROM tblEventInfo WHERE fldSessionNum = ?");
    EXPECT_EQ(RptSQL.params, QVariantList{42});
}

TEST_F(ReportWriterTest, FiltersSelectTypesAndNamesWithoutRegardToCase) {
    ReportFixture::fillSample();
    // These counts depend on the events ReportFixture::fillSample stores.
    EXPECT_EQ(countOf("All Events"), 6);
    EXPECT_EQ(countOf("League"), 3);
    EXPECT_EQ(countOf("Tournament"), 2);
    EXPECT_EQ(countOf("All Events", "seniors' cup"), 1);
    // The quote and the OR clause go in as one bound value, so they are compared as a whole name
    // and select nothing.
    EXPECT_EQ(countOf("All Events", "Seniors' Cup' OR 'a' = 'a"), 0);
    // Both ends of the range count.
    EXPECT_EQ(countOf("League", QString(), QDate(2006, 3, 14), QDate(2006, 3, 21)), 2);
    EXPECT_EQ(countOf("League", "Tuesday Night", QDate(2006, 3, 15), QDate(2006, 6, 1)), 1);
}

// The name filter ignores letter case beyond A-Z as well.
TEST_F(ReportWriterTest, TheNameFilterIgnoresLetterCaseBeyondAsciiToo) {
    // One event is added per text in FoldingTexts, each under its stored spelling and on the same
    // day.
    for (const FoldingText& t : FoldingTexts)
        addEvent(u8(t.stored), QDate(2006, 3, 14));
    for (const FoldingText& t : FoldingTexts) {
        // Each other spelling of a stored name must find exactly one event. The League filter with
        // the stored name must find one too, so the events added here count as League events.
        EXPECT_EQ(countOf("All Events", u8(t.sameText)), 1) << t.sameText;
        EXPECT_EQ(countOf("League", u8(t.stored)), 1) << t.stored;
    }
    // No stored text matches "CAFÉ", so a count of 0 shows that folding does not make unrelated
    // names match.
    EXPECT_EQ(countOf("All Events", u8("CAFÉ")), 0);
}

TEST_F(ReportWriterTest, AReportIntoAMissingFolderWritesNothing) {
    ReportFixture::fillSample();
    lkp.HHType = "Palm";
    lkp.HHSyncDir = syncFolder();
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Write_Report.");
    const QString path = dataFile("Missing/report.txt");
    // A folder that does not exist makes opening the report fail. The result is false, one
    // critical box under the Write_Report module line, no report file, and no copy in the sync
    // folder.
    EXPECT_FALSE(Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), path, true));
    EXPECT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(lkp.HHSyncDir).isEmpty());
}

TEST_F(ReportWriterTest, AReportWhoseEndCannotBeWrittenIsNoFinishedReport) {
    // Mounting the small disk needs the superuser, so the test is skipped for other users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    SmallDisk disk;
    ASSERT_TRUE(disk.mounted());
    // leaveRoom(0) leaves the disk no free space.
    disk.leaveRoom(0);
    const QString full = QDir(disk.path()).filePath("report.txt");
    ReportFixture::fillSample();
    lkp.HHType = "Palm";
    lkp.HHSyncDir = syncFolder();
    // The lines fit the file's buffer; the disk is found full only when the report is closed.
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Write_Report.");
    // The write fails only when the file is closed, and the driver still reports failure and makes
    // no copy.
    EXPECT_FALSE(Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), full, true));
    EXPECT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_TRUE(dialogs_->messages()[0].text.startsWith(
        "Error Number: 61\nError: Disk full: " + full + " (No space left on device)\n"));
    EXPECT_TRUE(QDir(lkp.HHSyncDir).isEmpty());
}

// A report, or its copy for the handheld, that cannot be written: the box names the file and
// the system's reason, under the error number and module line of the writer.
TEST_F(ReportWriterTest, AReportThatCannotBeWrittenNamesItsPathAndWhy) {
    ReportFixture::fillSample();
    // The temporary folder is opened to other users so that a less privileged process can reach
    // it. "locked" inside it grants read and enter rights but no write right to anyone.
    QTemporaryDir shared;
    // Open to every user, but for the folder that is not.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::permissions(shared.path()) |
                                                         QFile::ReadOther | QFile::WriteOther |
                                                         QFile::ExeOther));
    const QString locked = shared.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(locked, readOnly));
    const QString folder = shared.filePath("Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copyable = shared.filePath("report.txt");
    struct Case {
        QString path;
        QString syncFolder;
        QString error;
    };
    // The cases are: a report path that is a folder, a report inside the locked folder, and a
    // writable report whose sync folder is locked. In the last case the message names
    // locked/report.txt, so the copy keeps the report's file name.
    const Case cases[] = {
        {folder, syncFolder(),
         "Path/File access error: " + folder + " (It is a folder, not a regular file)"},
        {locked + "/report.txt", syncFolder(),
         "Path/File access error: " + locked + "/report.txt (Permission denied)"},
        {copyable, locked, "Path/File access error: " + locked + "/report.txt (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        lkp.HHType = "Palm";
        lkp.HHSyncDir = c.syncFolder;
        // Clearing the recorded dialogs first makes messages()[0] the box from this case alone.
        dialogs_->clear();
        dialogs_->expectBox("Database Error");
        {
            // The Unprivileged object lives only for the Write_Report call; the block ends it
            // before the checks run.
            Unprivileged user;
            EXPECT_FALSE(
                Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), c.path, true));
        }
        ASSERT_EQ(dialogs_->messages().size(), 1u);
        EXPECT_EQ(dialogs_->messages()[0].text,
                  "Error Number: 75\nError: " + c.error +
                      "\nModule: LKP Reports, Write_Report.\nIf this persists, please send "
                      "email to support@lanekeep.org with this error information.");
    }
    // The owner gets write access back on the locked folder before the temporary folder is
    // removed.
    QFile::setPermissions(locked, readOnly | QFile::WriteOwner);
}

TEST_F(ReportWriterTest, AnEventDeletedMeanwhileEndsTheReportAfterItsFifthLine) {
    // fillSample returns the key of the Tuesday Night event. Deleting that event makes the Full
    // report's lookup by key find no row once the header has begun.
    const qint32 tuesday = ReportFixture::fillSample();
    sql("DELETE FROM tblEventInfo WHERE fldSessionNum = ?", {tuesday});
    lkp.HHType = "Palm";
    lkp.HHSyncDir = syncFolder();
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Write_Header.");
    EXPECT_FALSE(
        Write_Report("Full", "", "Tuesday Night", tuesday, QDate(), QDate(), reportPath(), true));
    const QStringList lines = writtenLines();
    // The header gets as far as the event line, which comes from the name argument; the five lines
    // already written stay in the file, and no copy is made.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "Event: Tuesday Night");
    EXPECT_TRUE(dialogs_->messages()[0].text.startsWith("Error Number: 3021\n"));
    EXPECT_TRUE(QDir(lkp.HHSyncDir).isEmpty());
    // The module is ready for the next report.
    EXPECT_TRUE(
        Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), reportPath(), false));
}

TEST_F(ReportWriterTest, TheFinishedReportIsCopiedUnderItsOwnName) {
    ReportFixture::fillSample();
    lkp.HHType = "Palm";
    lkp.HHSyncDir = syncFolder();
    // A stale file with the report's name is placed in the sync folder first.
    const QString copy = QDir(lkp.HHSyncDir).filePath("week 12.txt");
    {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("last week's report");
    }
    const QString path = dataFile("week 12.txt");
    ASSERT_TRUE(Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), path, true));
    // The stale content is replaced by the new report byte for byte, and no box is shown.
    EXPECT_EQ(fileBytes(copy), fileBytes(path));
    EXPECT_EQ(fileBytes(path), expected("stats-all-events.txt"));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ReportWriterTest, AReportSavedInTheSyncFolderStaysWhole) {
    ReportFixture::fillSample();
    lkp.HHType = "Palm";
    lkp.HHSyncDir = syncFolder();
    // Here the report path and the copy destination are the same file. Copying it onto itself must
    // not truncate it, so it must still match the expected report.
    const QString path = QDir(lkp.HHSyncDir).filePath("report.txt");
    ASSERT_TRUE(Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), path, true));
    EXPECT_EQ(fileBytes(path), expected("stats-all-events.txt"));
}

TEST_F(ReportWriterTest, WithoutHandheldSetupTheReportStaysWhereItWasWritten) {
    ReportFixture::fillSample();
    // No configuration file, then one whose folder is empty.
    for (bool configured : {false, true}) {
        lkp.HHType.clear();
        lkp.HHSyncDir.clear();
        if (configured)
            Write_Config();
        dialogs_->expectBox("No PDA Configuration", MsgAnswer::OK,
                            "Handheld configuration could not be read.\nPlease go to the Main "
                            "Menu and run File, then Handheld Setup.");
        EXPECT_TRUE(
            Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), reportPath(), true));
        EXPECT_EQ(written(), expected("stats-all-events.txt"));
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
    }
    EXPECT_EQ(dialogs_->shown().size(), 2u);
}

TEST_F(ReportWriterTest, TheSyncFolderIsReadFromTheConfigurationWhenUnset) {
    ReportFixture::fillSample();
    lkp.HHType = "PPC";
    lkp.HHSyncDir = syncFolder();
    // Write_Config saves the PPC type and folder; clearing the globals makes Write_Report read
    // them back.
    Write_Config();
    lkp.HHType.clear();
    lkp.HHSyncDir.clear();
    ASSERT_TRUE(
        Write_Report("Summary", "", "Tuesday Night", 1, QDate(), QDate(), reportPath(), true));
    // After reading the configuration, the global keeps the folder, and the copy is made there
    // under the report's name.
    EXPECT_EQ(lkp.HHSyncDir, dataFile("Sync"));
    EXPECT_EQ(fileBytes(QDir(lkp.HHSyncDir).filePath("report.txt")), expected("event-summary.txt"));
}

TEST_F(ReportWriterTest, ACopyIntoAMissingHandheldFolderShowsTheDriversBox) {
    ReportFixture::fillSample();
    lkp.HHType = "Palm";
    // The report is written, but copying into a folder that does not exist fails, and that failure
    // alone makes the result false.
    lkp.HHSyncDir = dataFile("NoSuchFolder");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Write_Report.");
    EXPECT_FALSE(
        Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), reportPath(), true));
    EXPECT_EQ(dialogs_->shown().size(), 1u);
    // The report itself was written whole before the copy failed.
    EXPECT_EQ(written(), expected("stats-all-events.txt"));
}

// A copy that meets a full disk in the synchronisation folder: the error box, no success, and
// the copy already there stays whole, with nothing half-written beside it.
TEST_F(ReportWriterTest, ACopyThatFillsTheDiskLeavesTheOldCopyWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    ReportFixture::fillSample();
    const QString sync = syncFolder();
    // A 64 KiB tmpfs is mounted over the sync folder so it can be filled without touching the real
    // disk.
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(sync).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=64k"),
              0);
    const QString copy = QDir(sync).filePath("report.txt");
    {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("last week's report"), 18);
        ASSERT_TRUE(old.flush());
        QFile filler(QDir(sync).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'f');
        // After the old copy is flushed, the filler is written in 1 KiB blocks until a write or
        // flush falls short, which leaves the tmpfs full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QStringList before = QDir(sync).entryList(QDir::Files);
    lkp.HHType = "Palm";
    lkp.HHSyncDir = sync;
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: LKP Reports, Write_Report.");
    const bool written =
        Write_Report("Statistics", "All Events", "", 0, QDate(), QDate(), reportPath(), true);
    // The copy and the file list are read before the lazy unmount, because once it is detached the
    // folder shows the folder underneath instead.
    const QByteArray left = fileBytes(copy);
    const QStringList after = QDir(sync).entryList(QDir::Files);
    ::umount2(QFile::encodeName(sync).constData(), MNT_DETACH);

    EXPECT_FALSE(written);
    EXPECT_EQ(dialogs_->titles(), QStringList{"Database Error"});
    EXPECT_EQ(left, "last week's report");
    // An unchanged file list shows that no partial or temporary file was left beside the old copy.
    EXPECT_EQ(after, before);
    EXPECT_EQ(this->written(), expected("stats-all-events.txt"));
}

TEST_F(ReportWriterTest, AnExistingReportIsReplaced) {
    {
        QFile old(reportPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is 5000 bytes, longer than the new report, so any bytes left past the new
        // end would break the exact match.
        old.write(QByteArray(5000, 'x'));
    }
    ASSERT_TRUE(statistics("Practice", QString(), QDate(2007, 1, 1), QDate(2007, 1, 31)));
    EXPECT_EQ(written(), expected("stats-nothing.txt"));
}

}  // namespace
