// A run stores all of its records or none of them: a file cut short, inside a line or at a line
// boundary, fails the run with nothing stored and the export files as they were, and the whole
// files imported next in the same session store every record once without a question.
#include <sqlite3.h>

#include "ExportFixture.h"
#include "SyncTestSupport.h"
#include "platform/DatabaseEngine.h"

namespace {

// 20 events, 60 games, 600 frames.
const ExportFixture::Size Twenty{20, 3, 10};

class SyncWholeRunTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        configure(QStringLiteral("PPC"), syncDir_.path());
        whole_ = generated(Twenty);
    }
    // The export files where the handheld leaves them: a Palm's synchronisation folder, or the
    // work folder.
    QString exportFolder() const {
        return lkp.HHType == QLatin1String("Palm") ? syncDir_.path() : SyncPDARun::workFolder();
    }
    void place(const QList<QByteArray>& files) {
        for (int i = 0; i < 3; ++i)
            writeBytes(QDir(exportFolder()).filePath(cdb(i)), files[i]);
    }
    QList<QByteArray> exportFiles() const {
        QList<QByteArray> files;
        for (int i = 0; i < 3; ++i)
            files << fileBytes(QDir(exportFolder()).filePath(cdb(i)));
        return files;
    }
    // A run of the same minute as the last, its archive copies under the same names.
    void sameMinute() {
        setSyncClock([] { return QDateTime(QDate(2005, 12, 22), QTime(14, 35, 27)); });
        QDir(SyncPDARun::archiveFolder()).removeRecursively();
    }
    // The first `lines` lines of a file, and `more` bytes of the line after them.
    static QByteArray cut(const QByteArray& file, int lines, int more = 0) {
        qsizetype end = 0;
        for (int n = 0; n < lines; ++n)
            end = file.indexOf("\r\n", end) + 2;
        return file.left(end + more);
    }
    // A failed run: its error box last, no completion, nothing stored, the export files and the
    // archive copies as they were, no work file left.
    void expectNothingStored(const AnswerAll& answers, const QList<QByteArray>& exports) {
        ASSERT_FALSE(answers.titles.isEmpty());
        EXPECT_EQ(answers.titles.last(), "Database Error");
        EXPECT_FALSE(answers.titles.contains("Sync Complete"));
        EXPECT_EQ(stored(), "0|0|0");
        // Undone for good: the engine holds no transaction.
        EXPECT_NE(sqlite3_get_autocommit(Database::Engine::connection()), 0);
        EXPECT_EQ(exportFiles(), exports);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fileBytes(archive(QString::fromLatin1(Names[i]) +
                                        QStringLiteral("-12-22-2005-1435.cdb"))),
                      exports[i])
                << Names[i];
            for (const char* ext : {".tmp", ".out", ".cdb.part"})
                EXPECT_FALSE(
                    QFileInfo::exists(work(QString::fromLatin1(Names[i]) + QLatin1String(ext))))
                    << Names[i] << ext;
        }
        EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    }
    // One run of these export files that fails as above; the text of its last box.
    QString refusedRun(const QList<QByteArray>& exports) {
        place(exports);
        sameMinute();
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        expectNothingStored(answers, exports);
        EXPECT_FALSE(answers.texts.isEmpty());
        return answers.texts.value(answers.texts.size() - 1);
    }
    // The same, failing with `error` in its last box.
    void expectRefused(const QList<QByteArray>& exports, const QString& error) {
        EXPECT_EQ(refusedRun(exports), error);
    }
    // The whole files imported next: every record once, and no question about a duplicate.
    void expectWholeFilesStoredOnce() {
        place(whole_);
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.titles.join('|'));
        EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 0);
        EXPECT_EQ(stored(), "20|60|600");
        for (const char* table : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT fldHHRecordID) FROM %1")
                                 .arg(QLatin1String(table))),
                      scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))))
                << table;
        // Every frame with its own game and event.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo f JOIN tblGameInfo g ON "
                         "g.fldSessionNum = f.fldSessionNum AND g.fldGameNum = f.fldGameNum"),
                  600);
        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    }

    QList<QByteArray> whole_;
};

TEST_F(SyncWholeRunTest, AFrameFileCutInsideALineStoresNothingAndTheWholeFilesThenStoreOnce) {
    // Cut in the middle of record 400 (line 401, after the count line).
    const QList<QByteArray> exports{whole_[0], whole_[1], cut(whole_[2], 400, 40)};
    place(exports);
    {
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        expectNothingStored(answers, exports);
    }
    expectWholeFilesStoredOnce();
}

TEST_F(SyncWholeRunTest, AFileCutAtALineBoundaryFailsNamingTheCountsAndStoresNothing) {
    const struct {
        int file;
        int lines;  // kept, the count line included
        const char* error;
    } cases[] = {
        {0, 13,
         "Error Number: 62\nError: Input past end of file: tblEvent.cdb declares 20 records and "
         "holds 12\nModule: Sync PDA, ReadCDBEvents."},
        {1, 60,
         "Error Number: 62\nError: Input past end of file: tblGame.cdb declares 60 records and "
         "holds 59\nModule: Sync PDA, ReadCDBGames."},
        {2, 401,
         "Error Number: 62\nError: Input past end of file: tblFrame.cdb declares 600 records and "
         "holds 400\nModule: Sync PDA, ReadCDBFrames."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Names[c.file]);
        QList<QByteArray> exports = whole_;
        exports[c.file] = cut(whole_[c.file], c.lines);
        expectRefused(exports, QLatin1String(c.error));
    }
    expectWholeFilesStoredOnce();
}

// Each file cut at every byte of its header lines (empty, just after "# RECCNT=", right after the
// header), the other two whole: no run completes, nothing is stored and every export file stays
// as it was, for a Pocket PC that reads the work folder and a Palm whose files are copied from
// its synchronisation folder. Nothing of the two whole files is kept, whichever file is cut.
TEST_F(SyncWholeRunTest, AFileCutAnywhereInItsHeaderFailsTheRunForEitherHandheld) {
    QList<QByteArray> whole = whole_;
    for (QByteArray& file : whole)
        file.prepend("# Lanekeep handheld export\r\n");
    int runs = 0;
    for (const char* type : {"PPC", "Palm"}) {
        configure(QLatin1String(type), syncDir_.path());
        for (int file = 0; file < 3; ++file) {
            const qsizetype header = whole[file].indexOf("\r\n", whole[file].indexOf("RECCNT")) + 2;
            for (qsizetype size = 0; size <= header; ++size) {
                SCOPED_TRACE(qPrintable(
                    QStringLiteral("%1 %2 cut to %3 bytes").arg(type, cdb(file)).arg(size)));
                QList<QByteArray> exports = whole;
                exports[file] = whole[file].left(size);
                const QString error = refusedRun(exports);
                EXPECT_TRUE(error.contains(cdb(file))) << qPrintable(error);
                ++runs;
            }
        }
    }
    EXPECT_GT(runs, 200);
    expectWholeFilesStoredOnce();
}

// A file whose count cannot be known is refused before any row is read, naming the file and what
// it lacks; its lines ended by a line feed alone run its header together into one line.
TEST_F(SyncWholeRunTest, AFileWithoutAWholeCountLineOrWithLineFeedsAloneIsRefused) {
    const auto lineFeeds = [](QByteArray file) { return file.replace("\r\n", "\n"); };
    const auto counted = [](QByteArray file, const char* countLine) {
        return file.replace(0, file.indexOf("\r\n"), countLine);
    };
    const QString noCountLine =
        QStringLiteral(" has no count line (# RECCNT= and the number of its records)");
    const struct {
        int file;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {2, lineFeeds(whole_[2]),
         "Error Number: 5\nError: tblFrame.cdb ends its lines with a line feed alone (LF), not "
         "with a carriage return and line feed (CR LF): its header lines run together into one "
         "line\nModule: Sync PDA, Prep_Files."},
        {0, lineFeeds(whole_[0]),
         "Error Number: 5\nError: tblEvent.cdb ends its lines with a line feed alone (LF), not "
         "with a carriage return and line feed (CR LF): its header lines run together into one "
         "line\nModule: Sync PDA, Prep_Files."},
        {1, counted(whole_[1], "# RECCNT="),
         "Error Number: 5\nError: Line 1 of tblGame.cdb: the count line holds no number of "
         "records\nModule: Sync PDA, Prep_Files."},
        {1, counted(whole_[1], "# reccnt=60"),
         "Error Number: 5\nError: tblGame.cdb" + noCountLine + "\nModule: Sync PDA, Prep_Files."},
        {2, counted(whole_[2], "# Lanekeep handheld export"),
         "Error Number: 5\nError: tblFrame.cdb" + noCountLine + "\nModule: Sync PDA, Prep_Files."},
        {0, QByteArray(),
         "Error Number: 62\nError: Input past end of file: tblEvent.cdb is empty: it holds no "
         "count line (# RECCNT= and the number of its records)\nModule: Sync PDA, Prep_Files."},
        {1, "# L",
         "Error Number: 62\nError: Input past end of file: tblGame.cdb ends inside its header "
         "line 1: the file was cut short\nModule: Sync PDA, Prep_Files."},
        // Count lines after the records, which the readers meet: one without a number would
        // end the events at once as a count of 0, one cut may read as another count.
        {0, whole_[0] + "# RECCNT=\r\n",
         "Error Number: 5\nError: Line 22 of tblEvent.cdb: the count line holds no number of "
         "records\nModule: Sync PDA, ReadCDBEvents."},
        {2, whole_[2] + "# RECCNT=6",
         "Error Number: 62\nError: Input past end of file: Line 602 of tblFrame.cdb ends inside "
         "its header line\nModule: Sync PDA, ReadCDBFrames."},  // A count below 0 holds the file to
                                                                // no number of records: cut after
                                                                // half of its frames,
        // it would pass for whole.
        {2, counted(cut(whole_[2], 301), "# RECCNT=-600"),
         "Error Number: 5\nError: Line 1 of tblFrame.cdb: the count line declares a number of "
         "records below 0 (-600)\nModule: Sync PDA, Prep_Files."},
        // Saved as UTF-8 text by an editor: the count line is no header line.
        {2, "\xEF\xBB\xBF" + whole_[2],
         "Error Number: 5\nError: tblFrame.cdb begins with a byte order mark (the bytes EF BB "
         "BF), which the handheld never writes: its first line is no header line\nModule: Sync "
         "PDA, Prep_Files."},
        {1, whole_[1] + "# RECCNT= -1\r\n",
         "Error Number: 5\nError: Line 62 of tblGame.cdb: the count line declares a number of "
         "records below 0 (-1)\nModule: Sync PDA, ReadCDBGames."},
    };
    for (const char* type : {"PPC", "Palm"}) {
        configure(QLatin1String(type), syncDir_.path());
        for (const auto& c : cases) {
            SCOPED_TRACE(qPrintable(QLatin1String(type) + QLatin1Char(' ') + c.error));
            QList<QByteArray> exports = whole_;
            exports[c.file] = c.bytes;
            expectRefused(exports, c.error);
        }
    }
    expectWholeFilesStoredOnce();
}

// The rewrites of a run, imported again before the handheld took them (a second import by
// mistake), hold only records marked deleted: nothing is added, and they stay as they are, with
// the marks that tell the handheld what to delete, for a Pocket PC and for a Palm.
TEST_F(SyncWholeRunTest, OwnRewritesImportedAgainKeepTheirDeletionMarks) {
    for (const char* type : {"PPC", "Palm"}) {
        SCOPED_TRACE(type);
        configure(QLatin1String(type), syncDir_.path());
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        sql("DELETE FROM tblEventInfo");
        expectWholeFilesStoredOnce();
        const QList<QByteArray> rewrites = exportFiles();
        EXPECT_EQ(rewrites[2].count(",0x0002,"), 600);
        sameMinute();
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 0);
        EXPECT_EQ(stored(), "20|60|600");
        EXPECT_EQ(exportFiles(), rewrites);
    }
}

// Rewrites of the program's own are whole as written: those that an earlier version made of
// exports without a count line are read as before, and add nothing.
TEST_F(SyncWholeRunTest, OwnRewritesWithoutACountLineAreReadAsBefore) {
    const QList<QByteArray> rewrites{"# Lanekeep handheld export\r\n", "# Games\r\n",
                                     "# Frames\r\n"};
    place(rewrites);
    QList<QByteArray> digests;
    for (int i = 0; i < 3; ++i)
        digests << SyncPending::fileDigest(work(cdb(i)));
    SyncPending::noteRewrites(SyncPDARun::workFolder(), digests);
    AnswerAll answers(MsgAnswer::Yes);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.texts.join('|'));
    EXPECT_EQ(stored(), "0|0|0");
    EXPECT_EQ(exportFiles(), rewrites);
}

// A count is a promise of at least so many records: more are read as before, a count of 0 in
// the frames file is no cut, and records marked deleted count like any other.
TEST_F(SyncWholeRunTest, MoreRecordsThanDeclaredOrDeletedOnesAreNoCut) {
    QList<QByteArray> exports = whole_;
    exports[2].replace("# RECCNT=600", "# RECCNT=0");
    exports[1].replace("# RECCNT=60", "# RECCNT=59");
    // The last event marked deleted: still one of the 20 records declared.
    const qsizetype last = exports[0].lastIndexOf(",0x0000,");
    exports[0].replace(last, 8, ",0x0002,");
    place(exports);
    AnswerAll answers(MsgAnswer::Yes);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.titles.join('|'));
    EXPECT_EQ(stored(), "19|57|570");
}

}  // namespace
