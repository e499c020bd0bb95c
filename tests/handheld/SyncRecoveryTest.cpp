// An import cut short after its rows were stored, met by the next one: it finishes the run from
// the marker's evidence, or waits, telling what is missing, until it can.
#include <QDirIterator>

#include "SyncFaultSupport.h"
#include "platform/FileReplacement.h"

namespace {

// A file that cannot be put in place once the rows are stored (a rename or a folder's sync that
// fails) does not fail the run: the box says that the records were imported and that the next
// import replaces the files. That import completes the run and reads nothing else, so the export
// files keep every deletion mark, with no duplicate question. A failure before the commit stores
// nothing and leaves the export files as they were.
TEST_F(SyncCallKillTest, AFileThatCannotBePutInPlaceAfterTheCommitIsLeftToTheNextImport) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    referenceRun(false);
    ASSERT_FALSE(HasFailure());
    int afterCommit = 0;
    for (const char* call : {"rename", "fsync"}) {
        for (int when = 1;; ++when) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(when).toStdString());
            const QString folder =
                folderFor(QStringLiteral("failed-%1-%2").arg(QLatin1String(call)).arg(when));
            prepare(folder, false);
            QByteArray boxes;
            if (!failedAt(folder, call, "EIO", when, &boxes))
                break;
            openDatabase();
            if (stored() == "0|0|0") {
                EXPECT_EQ(exportFiles(), exports_);
            } else {
                ++afterCommit;
                EXPECT_FALSE(boxes.contains("box: Database Error")) << boxes.constData();
                EXPECT_TRUE(
                    boxes.contains("box: PDA Sync: The records were imported, but the "
                                   "export files could not all be replaced yet:"))
                    << boxes.constData();
                AnswerAll answers(MsgAnswer::Yes);
                EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
                    << qPrintable(answers.titles.join('|'));
                EXPECT_EQ(answers.titles, QStringList{"Sync Complete"});
                expectEveryRecordOnce(Few);
                EXPECT_EQ(exportFiles(), rewrites_);
                expectNoLeftovers();
            }
            Database::close();
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(afterCommit, 0);
}

// A Palm run killed after it stored its rows, and what the next runs make of it when the evidence
// is thin or a file is out of reach: they decide from what is there or wait, and never store a
// record twice.
class SyncRecoveryTest : public SyncCallKillTest {
protected:
    // The renames of a Palm run with deletion: 3 copies from the synchronisation folder, 3 work
    // copies, the digests of the rewrites and the marker; then the rows are stored, and the 3
    // export files and the 3 copies back are put in place. (The 3 archive copies, which never
    // replace a file, are renamed by renameat2.)
    static constexpr int BeforeCommit = 8;
    static constexpr int FirstExportFile = 9;
    static constexpr int FirstCopyBack = 12;

    void SetUp() override {
        SyncCallKillTest::SetUp();
        if (!canTrace())
            GTEST_SKIP() << "strace cannot trace a child here";
        referenceRun(true);
    }
    // A Palm run killed at its `when`-th rename, after its rows were stored.
    void killedAfterCommit(const QString& folder, int when) {
        prepare(folder, true);
        ASSERT_TRUE(killedAt(folder, "rename", when));
        openDatabase();
        ASSERT_EQ(stored(), "5|15|150");
        ASSERT_TRUE(QFileInfo::exists(SyncPDARun::pendingPath()));
    }
    static QStringList stagedIn(const QString& folder) {
        QStringList out;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (FileReplacement::isStagedName(name))
                out << name;
        return out;
    }
    // Both folders as the handheld should find them, and nothing left behind.
    void expectFilesInPlace() {
        expectNothingLeftToImport(SyncPDARun::workFolder());
        expectNothingLeftToImport(lkp.HHSyncDir);
        EXPECT_EQ(stagedIn(lkp.HHSyncDir), QStringList());
        EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath()));
    }
    // A run that waits: its box says what is missing and that nothing was imported; the marker
    // and the staged files stay as they were, and no question is asked.
    void expectWaiting(const QString& missing) {
        const QByteArray marker = fileBytes(SyncPDARun::pendingPath());
        const QStringList staged = stagedIn(SyncPDARun::workFolder());
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_EQ(answers.titles, QStringList{"PDA Sync"});
        EXPECT_TRUE(answers.texts.last().contains(missing)) << qPrintable(answers.texts.last());
        EXPECT_TRUE(answers.texts.last().contains("Nothing was imported."));
        EXPECT_EQ(fileBytes(SyncPDARun::pendingPath()), marker);
        EXPECT_EQ(stagedIn(SyncPDARun::workFolder()), staged);
        EXPECT_EQ(stored(), "5|15|150");
        Database::close();
    }
};

TEST_F(SyncRecoveryTest, APalmFolderMissingAtTheNextImportIsWaitedForAndFinishedOnceItIsBack) {
    killedAfterCommit(folderFor("killed"), FirstCopyBack);
    const QString palm = lkp.HHSyncDir;
    ASSERT_EQ(stagedIn(palm).size(), 3);
    ASSERT_TRUE(QDir().rename(palm, palm + "-away"));
    expectWaiting(QStringLiteral("The folder %1 cannot be reached.").arg(palm));
    ASSERT_TRUE(QDir().rename(palm + "-away", palm));
    runAgain(Few);
    expectFilesInPlace();
}

// The evidence that the rows are stored is every event the run added: with its first and last
// deleted by the user the others still show it. Nor does it need the archive copies, gone here.
TEST_F(SyncRecoveryTest, TheRowsAreKnownStoredFromAnyEventOfTheRunWithoutTheArchiveCopies) {
    for (const bool eventsDeleted : {true, false}) {
        SCOPED_TRACE(eventsDeleted ? "first and last events deleted" : "archive copies gone");
        killedAfterCommit(folderFor(eventsDeleted ? "events" : "archive"), FirstExportFile);
        if (eventsDeleted) {
            const QString ends = QStringLiteral(
                "(SELECT MIN(fldSessionNum) FROM tblEventInfo), (SELECT "
                "MAX(fldSessionNum) FROM tblEventInfo)");
            for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
                sql(QStringLiteral("DELETE FROM %1 WHERE fldSessionNum IN (%2)")
                        .arg(QLatin1String(table), ends));
        } else {
            for (const QFileInfo& f :
                 QDir(SyncPDARun::archiveFolder()).entryInfoList({QStringLiteral("*.cdb")}))
                ASSERT_TRUE(QFile::remove(f.filePath()));
        }
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 0);
        if (eventsDeleted)
            EXPECT_EQ(stored(), "3|9|90");
        else
            expectEveryRecordOnce(Few);
        expectFilesInPlace();
        Database::close();
    }
}

// A marker written by the earlier version (its first and last event, and each file with the
// archive copy of what the run read there) is finished as before; with an archive copy gone it
// waits, since nothing else tells what the run read.
TEST_F(SyncRecoveryTest, AMarkerOfTheEarlierVersionIsFinished) {
    for (const bool archiveGone : {true, false}) {
        SCOPED_TRACE(archiveGone ? "archive copy gone" : "archive copies there");
        killedAfterCommit(folderFor(archiveGone ? "old-gone" : "old"), FirstExportFile);
        QByteArray old = "Lanekeep import: files to put in place once its rows are stored\r\n";
        const QStringList events = rows(
            "SELECT fldSessionNum, fldHHRecordID FROM tblEventInfo "
            "ORDER BY fldSessionNum");
        for (const QString& e : {events.first(), events.last()})
            old += "event " + e.section('|', 0, 0).toUtf8() + ' ' +
                   e.section('|', 1).toUtf8().toPercentEncoding() + "\r\n";
        for (const QByteArray& line : fileBytes(SyncPDARun::pendingPath()).split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 5 || parts[0] != "file")
                continue;
            const QString target = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]));
            const QString table = QFileInfo(target).completeBaseName();
            const QStringList copies =
                QDir(SyncPDARun::archiveFolder()).entryList({table + QStringLiteral("-*.cdb")});
            ASSERT_EQ(copies.size(), 1);
            old +=
                "file " + parts[1] + ' ' + parts[2] + ' ' +
                QDir(SyncPDARun::archiveFolder()).filePath(copies[0]).toUtf8().toPercentEncoding() +
                "\r\n";
        }
        writeBytes(SyncPDARun::pendingPath(), old);
        if (archiveGone) {
            const QStringList copies =
                QDir(SyncPDARun::archiveFolder()).entryList({QStringLiteral("tblGame-*.cdb")});
            ASSERT_TRUE(QFile::remove(QDir(SyncPDARun::archiveFolder()).filePath(copies[0])));
            expectWaiting(QStringLiteral("The archive copy "));
            continue;
        }
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 0);
        expectEveryRecordOnce(Few);
        expectFilesInPlace();
        Database::close();
    }
}

TEST_F(SyncRecoveryTest, ACutMarkerIsKeptWithItsFilesAndNothingIsImported) {
    killedAfterCommit(folderFor("killed"), FirstExportFile);
    const QByteArray marker = fileBytes(SyncPDARun::pendingPath());
    writeBytes(SyncPDARun::pendingPath(), marker.left(marker.size() / 2));
    expectWaiting(SyncPDARun::pendingPath() + QStringLiteral(" is cut short or damaged."));
}

// A staged file gone while its target still holds what the run read was never put in place: the
// user is told, and the records the handheld still offers are asked about again.
TEST_F(SyncRecoveryTest, AStagedFileGoneIsReportedNotTakenAsInPlace) {
    killedAfterCommit(folderFor("killed"), FirstExportFile);
    for (const QString& folder : {SyncPDARun::workFolder(), lkp.HHSyncDir}) {
        const QStringList staged = stagedIn(folder);
        ASSERT_EQ(staged.size(), 3);
        for (const QString& name : staged)
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(name)));
    }
    AnswerAll answers(MsgAnswer::No);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.texts.join('|'));
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_EQ(answers.titles.first(), "PDA Sync");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(answers.texts.first().contains(work(cdb(i)))) << Names[i];
        EXPECT_TRUE(answers.texts.first().contains(QDir(lkp.HHSyncDir).filePath(cdb(i))))
            << Names[i];
    }
    EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 5);
    expectEveryRecordOnce(Few);
    Database::close();
}

// A run killed before it stored its rows, then a run that keeps the records on the handheld: the
// work copies, rewrites and staged files of the killed run are gone from every folder.
TEST_F(SyncRecoveryTest, KillsBeforeTheCommitFollowedByARunWithoutDeletionLeaveNoFileBehind) {
    const struct {
        const char* call;
        int calls;
    } cases[] = {{"rename", BeforeCommit}, {"renameat2", 3}};
    for (const auto& [call, calls] : cases)
        for (int when = 1; when <= calls; ++when) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(when).toStdString());
            const QString folder =
                folderFor(QStringLiteral("%1-%2").arg(QLatin1String(call)).arg(when));
            prepare(folder, true);
            ASSERT_TRUE(killedAt(folder, call, when));
            openDatabase();
            EXPECT_EQ(stored(), "0|0|0");
            // As a program that has not read its settings yet: the Palm's folder is swept all
            // the same.
            lkp.HHType.clear();
            lkp.HHSyncDir.clear();
            {
                AnswerAll answers(MsgAnswer::Yes, MsgAnswer::No);
                EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
                    << qPrintable(answers.texts.join('|'));
            }
            expectEveryRecordOnce(Few);
            expectNoLeftovers();
            for (const QString& f :
                 {SyncPDARun::workFolder(), SyncPDARun::archiveFolder(), lkp.HHSyncDir})
                EXPECT_EQ(stagedIn(f), QStringList()) << qPrintable(f);
            Database::close();
            if (HasFailure())
                return;
        }
}

}  // namespace
