// An import cut short after its rows were stored, met by the next one: it finishes the run from
// the marker's evidence, or waits, telling what is missing, until it can.
#include <sys/stat.h>
#include <unistd.h>
#include <QDirIterator>
#include <functional>

#include "SyncFaultSupport.h"
#include "Unprivileged.h"
#include "platform/FileReplacement.h"

namespace {

// A file that cannot be put in place once the rows are stored (a rename or a folder's sync that
// fails) does not fail the run: the box says that the records were imported and that the next
// import replaces the files. That import completes the run and reads nothing else, so the export
// files keep every deletion mark, with no duplicate question. A failure before the commit stores
// nothing and leaves the export files as they were, and no marker.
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
                EXPECT_FALSE(QFileInfo::exists(SyncPDARun::pendingPath())) << boxes.constData();
            } else {
                ++afterCommit;
                EXPECT_FALSE(boxes.contains("box: Database Error")) << boxes.constData();
                // A folder not synced after a rename leaves the files in place, which is said.
                EXPECT_TRUE(
                    boxes.contains("box: PDA Sync: The records were imported, but the "
                                   "export files could not all be replaced yet:") ||
                    boxes.contains("box: PDA Sync: The records were imported and the export "
                                   "files replaced, but Lanekeep could not make sure that the "
                                   "replacements last:"))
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
    // A Palm run killed at its first export file after its rows were stored, then the recovery by
    // the next import with `call` failing as `inject` says: the boxes it showed, once it failed.
    QByteArray recoveryFailing(const char* call, const QString& inject) {
        const QString folder = folderFor("killed");
        killedAfterCommit(folder, FirstExportFile);
        Database::close();
        KilledRun child = traced(folder, call, inject);
        EXPECT_TRUE(child.finish("failed")) << child.errors().constData();
        return child.errors();
    }
    // The next import completes the run cut short and reads nothing else: no question, every
    // record once, the files in place.
    void expectNextImportCompletesTheRun() {
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.texts.join('|'));
        EXPECT_EQ(answers.titles, QStringList{"Sync Complete"});
        expectEveryRecordOnce(Few);
        expectFilesInPlace();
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

// A marker cut short names itself and the way out: moved aside, the next import reads the export
// files as they are, asks about the records already stored, and with No to each stores every
// record once and leaves no staged file behind.
TEST_F(SyncRecoveryTest, ACutMarkerIsKeptAndNamedWithAWayOutThatStoresEveryRecordOnce) {
    killedAfterCommit(folderFor("killed"), FirstExportFile);
    const QString path = SyncPDARun::pendingPath();
    const QByteArray marker = fileBytes(path);
    writeBytes(path, marker.left(marker.size() / 2));
    expectWaiting(QStringLiteral("Its marker %1, which names the files it left").arg(path));
    {
        openDatabase();
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains("is cut short or damaged"));
        EXPECT_TRUE(answers.texts[0].contains(
            QStringLiteral("move %1 out of its folder and import again").arg(path)))
            << qPrintable(answers.texts[0]);
        EXPECT_TRUE(answers.texts[0].contains("answer No to each"));
        Database::close();
    }
    ASSERT_TRUE(QFile::rename(path, folderFor("marker-kept.txt")));
    openDatabase();
    AnswerAll answers(MsgAnswer::No);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.texts.join('|'));
    EXPECT_EQ(answers.titles.count("Duplicate Record ID"), Few.events);
    expectEveryRecordOnce(Few);
    for (const QString& folder : {SyncPDARun::workFolder(), lkp.HHSyncDir})
        EXPECT_EQ(stagedIn(folder), QStringList()) << qPrintable(folder);
    Database::close();
}

// The Palm's folder found empty (a drive not mounted), its export files moved out, or a file that
// is no file: the next import names what it cannot reach and keeps
// the marker, the staged files and the rows. Once the files are back, the run is finished with
// no duplicate question and every record stored once.
TEST_F(SyncRecoveryTest, APalmFolderEmptiedOrOutOfReachIsWaitedForAndFinishedOnceItIsBack) {
    struct Case {
        const char* name;
        QString missing;  // with %1 for the Palm folder
        std::function<void(const QString&palm, const QString&away)> spoil, mend;
    };
    const auto moveAll = [](const QString& from, const QString& to, const QStringList& names) {
        QDir().mkpath(to);
        for (const QString& name : names)
            ASSERT_TRUE(QFile::rename(QDir(from).filePath(name), QDir(to).filePath(name)))
                << qPrintable(name);
    };
    const auto everything = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    };
    const QStringList cdbs{cdb(0), cdb(1), cdb(2)};
    const Case cases[] = {
        {"emptied", "The folder %1 cannot be reached: it is empty",
         [&](const QString& palm, const QString& away) { moveAll(palm, away, everything(palm)); },
         [&](const QString& palm, const QString& away) { moveAll(away, palm, everything(away)); }},
        {"files moved out", "%1/tblEvent.cdb cannot be reached: it is not there.",
         [&](const QString& palm, const QString& away) { moveAll(palm, away, cdbs); },
         [&](const QString& palm, const QString& away) { moveAll(away, palm, cdbs); }},
        {"a FIFO", "%1/tblGame.cdb cannot be reached: it is a FIFO, not a regular file.",
         [&](const QString& palm, const QString& away) {
             moveAll(palm, away, {cdb(1)});
             ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(palm).filePath(cdb(1))).constData(), 0644),
                       0);
         },
         [&](const QString& palm, const QString& away) {
             ASSERT_TRUE(QFile::remove(QDir(palm).filePath(cdb(1))));
             moveAll(away, palm, {cdb(1)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        killedAfterCommit(folderFor(QString::fromLatin1(c.name)), FirstExportFile);
        const QString palm = lkp.HHSyncDir;
        const QString away = palm + QStringLiteral("-away");
        c.spoil(palm, away);
        expectWaiting(c.missing.arg(palm));
        c.mend(palm, away);
        runAgain(Few);
        expectFilesInPlace();
        if (HasFailure())
            return;
    }
}

// A Palm folder that cannot be read is waited for like one that is gone. The recovery looks at it
// as a user who may not read it (the superuser may read any folder).
TEST_F(SyncRecoveryTest, AnUnreadablePalmFolderIsWaitedForAndFinishedOnceItCanBeRead) {
    const QString folder = folderFor("killed");
    killedAfterCommit(folder, FirstExportFile);
    const QString palm = lkp.HHSyncDir;
    const QByteArray marker = fileBytes(SyncPDARun::pendingPath());
    const QStringList staged = stagedIn(SyncPDARun::workFolder());
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString& f : {QFileInfo(folder).path(), folder, SyncPDARun::workFolder()})
        ASSERT_TRUE(QFile::setPermissions(f, open)) << qPrintable(f);
    ASSERT_TRUE(QFile::setPermissions(palm, QFileDevice::WriteOwner));
    SyncPending::Finished finished;
    {
        Unprivileged user;
        finished = SyncPending::finishMarker(SyncPDARun::workFolder());
    }
    ASSERT_TRUE(QFile::setPermissions(palm, open));
    EXPECT_EQ(finished.waitingFor.join('\n').toStdString(),
              QStringLiteral("The folder %1 cannot be reached: it cannot be read (Permission "
                             "denied).")
                  .arg(palm)
                  .toStdString());
    EXPECT_FALSE(finished.completed);
    EXPECT_EQ(fileBytes(SyncPDARun::pendingPath()), marker);
    EXPECT_EQ(stagedIn(SyncPDARun::workFolder()), staged);
    EXPECT_EQ(stagedIn(palm).size(), 3);
    EXPECT_EQ(stored(), "5|15|150");
    Database::close();
    runAgain(Few);
    expectFilesInPlace();
}

// All of the run's events deleted by hand after some of its files were replaced: the file that
// holds its replacement shows that the rows were stored, and the rest are put in place.
TEST_F(SyncRecoveryTest, ARunWithAFileReplacedCountsAsStoredWithoutItsEvents) {
    killedAfterCommit(folderFor("killed"), FirstExportFile + 1);
    for (const char* table : {"tblFrameInfo", "tblGameInfo", "tblEventInfo"})
        sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    AnswerAll answers(MsgAnswer::Yes);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.texts.join('|'));
    EXPECT_EQ(answers.titles, QStringList{"Sync Complete"});
    EXPECT_EQ(stored(), "0|0|0");
    expectFilesInPlace();
    Database::close();
}

// The recovery's own rename fails after it put a file in place: its box says which file could not
// be put in place and which were, and the next import finishes the run.
TEST_F(SyncRecoveryTest, ARecoveryThatFailsPartwaySaysSoAndIsFinishedByTheNextImport) {
    const QByteArray boxes = recoveryFailing("rename", QStringLiteral("error=EACCES:when=2+"));
    EXPECT_FALSE(boxes.contains("Database Error")) << boxes.constData();
    EXPECT_TRUE(
        boxes.contains("box: PDA Sync: An earlier import was cut short, and what it left "
                       "cannot be finished now:\nIts records are stored, but "))
        << boxes.constData();
    EXPECT_TRUE(boxes.contains("(Permission denied).\nThese files were put in place already: " +
                               QFile::encodeName(work(cdb(0))) + ".\nNothing was imported."))
        << boxes.constData();
    EXPECT_TRUE(QFileInfo::exists(SyncPDARun::pendingPath()));
    openDatabase();
    expectNextImportCompletesTheRun();
    Database::close();
}

// The recovery's renames succeed but no folder can be synced after them: its box says that the
// files are in place and which folder could not be synced, never that a file could not be put in
// place, and the next import makes sure of them and completes the run.
TEST_F(SyncRecoveryTest, ARecoveryWhoseFoldersCannotBeSyncedSaysItsFilesAreInPlace) {
    const QByteArray boxes = recoveryFailing("fsync", QStringLiteral("error=EIO:when=1+"));
    EXPECT_TRUE(
        boxes.contains("box: PDA Sync: An earlier import was cut short, and what it left "
                       "cannot be finished now:\nIts records are stored and its files are in "
                       "place, but their folder "))
        << boxes.constData();
    EXPECT_FALSE(boxes.contains("could not be put in place")) << boxes.constData();
    EXPECT_TRUE(QFileInfo::exists(SyncPDARun::pendingPath()));
    openDatabase();
    expectNothingLeftToImport(SyncPDARun::workFolder());
    expectNothingLeftToImport(lkp.HHSyncDir);
    expectNextImportCompletesTheRun();
    Database::close();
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

// A newer export in the place of the files the run read (the handheld synchronised again before
// the next import) is never overwritten: the user is told which files and what to answer, and No
// to each record of the earlier run asked about again stores every record once.
TEST_F(SyncRecoveryTest, ANewerExportInThePlaceOfTheFilesItReadIsNamedAndLeftAsItIs) {
    killedAfterCommit(folderFor("killed"), FirstCopyBack);
    const ExportFixture::Size newer{Few.events + 1, Few.gamesPerEvent, Few.framesPerGame};
    const QList<QByteArray> files = generated(newer);
    for (int i = 0; i < 3; ++i)
        writeBytes(QDir(lkp.HHSyncDir).filePath(cdb(i)), files[i]);
    AnswerAll answers(MsgAnswer::No);
    EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete) << qPrintable(answers.texts.join('|'));
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_EQ(answers.titles.first(), "PDA Sync");
    EXPECT_TRUE(answers.texts.first().startsWith(
        "An earlier import was cut short after its records were stored. These files have "
        "changed since it read them (a newer export, say), and were left as they are:\n"))
        << qPrintable(answers.texts.first());
    EXPECT_TRUE(answers.texts.first().endsWith("answer No, so that each is stored once."));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(answers.texts.first().contains(QDir(lkp.HHSyncDir).filePath(cdb(i))))
            << Names[i];
    EXPECT_EQ(answers.titles.count("Duplicate Record ID"), Few.events);
    expectEveryRecordOnce(newer);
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
