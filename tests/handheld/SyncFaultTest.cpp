// Faults met for real: a disk that fills, a rewrite or log on /dev/full, and a run killed at any
// point. In each the export files are either rewritten whole or left as they were, and nothing
// is stored twice.
#include <sys/mount.h>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <random>

#include "SmallDisk.h"
#include "SyncFaultSupport.h"
#include "platform/FileReplacement.h"

namespace {

TEST_F(SyncFaultTest, AnImportOnADiskThatFillsAtAnyPointEndsWholeOrLeavesTheExportFiles) {
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no file system can be mounted here (root only); the /dev/full test "
                        "stands in";
    const QString folder = QDir(disk.path()).filePath(QStringLiteral("data"));
    const QList<QByteArray> originals = generated(Small);
    // What a run with room to spare makes of the files.
    prepareFolder(folder, originals);
    openDatabase();
    {
        AnswerAll answers;
        ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.titles.join('|'));
    }
    const QList<QByteArray> rewrites = exportFiles();
    ASSERT_NE(rewrites, originals);

    // The disk fills at every point of a run in turn, page by page, until the runs have room.
    int complete = 0;
    int failed = 0;
    for (qint64 room = 0; complete < 3 && room < 4 * 1024 * 1024; room += 4096) {
        SCOPED_TRACE(QStringLiteral("room for %1 bytes").arg(room).toStdString());
        Database::close();
        disk.clear();
        prepareFolder(folder, originals);
        openDatabase();
        disk.leaveRoom(room);
        AnswerAll answers;
        const SyncPDARun::Outcome outcome = importAll();
        if (outcome == SyncPDARun::Outcome::Complete) {
            ++complete;
            EXPECT_EQ(exportFiles(), rewrites);
            expectEveryRecordOnce(Small);
            expectNoLeftovers();
        } else {
            complete = 0;
            ++failed;
            EXPECT_EQ(outcome, SyncPDARun::Outcome::Failed);
            EXPECT_TRUE(answers.titles.contains("Database Error"))
                << qPrintable(answers.titles.join('|'));
            EXPECT_EQ(exportFiles(), originals);
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(QFileInfo::exists(work(cdb(i)) + ".part")) << Names[i];
            // Nothing stored: once there is room again, a second run of the same session
            // stores every record once without a duplicate question.
            EXPECT_EQ(stored(), "0|0|0");
            expectNoLeftovers();
            QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler")));
            AnswerAll again(MsgAnswer::Yes);
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
                << qPrintable(again.titles.join('|'));
            EXPECT_EQ(again.titles.count("Duplicate Record ID"), 0);
            EXPECT_EQ(exportFiles(), rewrites);
            expectEveryRecordOnce(Small);
        }
        if (HasFailure())
            break;
    }
    EXPECT_EQ(complete, 3);
    EXPECT_GT(failed, 20);
    Database::close();
}

// A file mounted in the place of another for the rest of a scope.
class BoundFile {
public:
    BoundFile(const QString& from, const QString& to)
        : at_(QFile::encodeName(to)),
          bound_(::mount(QFile::encodeName(from).constData(), at_.constData(), nullptr, MS_BIND,
                         nullptr) == 0) {}
    ~BoundFile() {
        if (bound_)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    BoundFile(const BoundFile&) = delete;
    BoundFile& operator=(const BoundFile&) = delete;
    bool bound() const { return bound_; }

private:
    QByteArray at_;
    bool bound_;
};

// The rewrite, a file of a disk that takes no byte mounted in its place (a link there is not the
// run's own and is refused), and the master log linked to a file on that disk: the first fails
// its reader when it is closed, the second the run's first step, and the export files stay as
// they were.
TEST_F(SyncFaultTest, ARewriteOrLogThatCannotBeWrittenFailsTheRunAndLeavesTheExportFiles) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    SmallDisk full;
    ASSERT_TRUE(full.mounted());
    full.leaveRoom(0);
    const struct {
        const char* file;
        const char* module;
        bool mounted;  // else linked
    } cases[] = {{"tblFrame.out", "ReadCDBFrames", true},
                 {"PDASyncLog-Master.log", "cmdAddPDA", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        prepareFolder(folderFor(QLatin1String(c.file)), generated(Small));
        openDatabase();
        const QList<QByteArray> originals = exportFiles();
        const QString onFullDisk = QDir(full.path()).filePath(QLatin1String(c.file));
        writeBytes(onFullDisk, QByteArray());
        std::optional<BoundFile> bound;
        if (c.mounted) {
            writeBytes(work(QLatin1String(c.file)), QByteArray());
            bound.emplace(onFullDisk, work(QLatin1String(c.file)));
            ASSERT_TRUE(bound->bound());
        } else {
            ASSERT_TRUE(QFile::link(onFullDisk, work(QLatin1String(c.file))));
        }
        AnswerAll answers;
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Failed);
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_EQ(answers.titles.last(), "Database Error");
        EXPECT_EQ(answers.texts.last(),
                  QStringLiteral("Error Number: 61\nError: Disk full: %1 (No space left on "
                                 "device)\nModule: Sync PDA, %2.")
                      .arg(work(QLatin1String(c.file)), QLatin1String(c.module)));
        EXPECT_EQ(exportFiles(), originals);
    }
}

// The first import of a session meets a full disk; room is freed and the same files are imported
// again by the same program. Once that program has ended, another connection finds every record
// stored once and the rewrites in place where the second run said "Sync is complete", and
// otherwise nothing stored and the export files as they were.
class SyncFullDiskSessionTest : public SyncFaultTest {
protected:
    // The files the handheld reads back: the work folder's for a Pocket PC, the synchronisation
    // folder's for a Palm.
    QString handheldFolder(const QString& folder, bool palm) const {
        return palm ? folder + QStringLiteral("-sync") : SyncPDARun::workFolder();
    }
    QList<QByteArray> handheldFiles(const QString& folder, bool palm) const {
        QList<QByteArray> files;
        for (int i = 0; i < 3; ++i)
            files << fileBytes(QDir(handheldFolder(folder, palm)).filePath(cdb(i)));
        return files;
    }
    void prepare(const QString& folder, bool palm, const QList<QByteArray>& exports) {
        prepareFolder(folder, exports);
        if (palm) {
            configure(QStringLiteral("Palm"), handheldFolder(folder, true));
            for (int i = 0; i < 3; ++i) {
                writeBytes(QDir(handheldFolder(folder, true)).filePath(cdb(i)), exports[i]);
                QFile::remove(work(cdb(i)));
            }
        }
        // The file exists before the disk fills, as it does for a user with records.
        openDatabase();
        Database::close();
    }

    void failThenImportAgain(bool palm) {
        SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "no file system can be mounted here (root only)";
        const QString folder = QDir(disk.path()).filePath(QStringLiteral("data"));
        const QList<QByteArray> originals = generated(Small);
        prepare(folder, palm, originals);
        openDatabase();
        {
            AnswerAll answers;
            ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete);
        }
        const QList<QByteArray> rewrites = handheldFiles(folder, palm);
        ASSERT_NE(rewrites, originals);

        int complete = 0;   // first runs that had room, in a row
        int recovered = 0;  // sessions whose first run failed and whose second completed
        for (qint64 room = 0; complete < 3 && room < 4 * 1024 * 1024; room += 4096) {
            SCOPED_TRACE(QStringLiteral("room for %1 bytes").arg(room).toStdString());
            Database::close();
            disk.clear();
            prepare(folder, palm, originals);
            disk.leaveRoom(room);
            bool done = false;
            bool failed = false;
            {
                KilledRun child(QStringLiteral(LANEKEEP_KILLED_RUN),
                                {QStringLiteral("import-again"), folder, disk.filler()});
                done = child.finish("done");
                failed = child.output().contains("failed\n");
                ASSERT_TRUE(done || failed) << child.errors().constData();
            }
            QFile::remove(disk.filler());
            openDatabase();
            if (done) {
                expectEveryRecordOnce(Small);
                EXPECT_EQ(handheldFiles(folder, palm), rewrites);
            } else {
                EXPECT_EQ(stored(), "0|0|0");
                EXPECT_EQ(handheldFiles(folder, palm), originals);
            }
            complete = done && !failed ? complete + 1 : 0;
            recovered += done && failed;
            if (HasFailure())
                break;
        }
        EXPECT_EQ(complete, 3);
        EXPECT_GT(recovered, 10);
        Database::close();
    }
};

TEST_F(SyncFullDiskSessionTest, PocketPCImportAgainAfterAFullDiskStoresEveryRecordOnceOrNothing) {
    failThenImportAgain(false);
}

TEST_F(SyncFullDiskSessionTest, PalmImportAgainAfterAFullDiskStoresEveryRecordOnceOrNothing) {
    failThenImportAgain(true);
}

TEST_F(SyncKillTest, AKilledImportKeepsItsLogLinesAndLeavesNoRowForTheNextRunToMeetAgain) {
    const QString folder = folderFor("killed");
    prepareFolder(folder, generated(Large));
    {
        // Killed at the check's last box, with every reader and the check done.
        KilledRun child = import(folder, QStringLiteral("Check Complete"));
        ASSERT_TRUE(child.waitFor("waiting")) << child.errors().constData();
        ASSERT_TRUE(child.killAfter(0));
    }
    const QStringList master = TextFile::readAllLines(SyncPDARun::masterLogPath());
    ASSERT_EQ(master.size(), 4);
    EXPECT_EQ(master[0], QString(62, '*'));
    EXPECT_TRUE(master[1].startsWith("Lanekeep PDA Sync started at ")) << qPrintable(master[1]);
    EXPECT_TRUE(master[2].startsWith("Timestamp: ")) << qPrintable(master[2]);
    ASSERT_TRUE(master[3].startsWith("Log file: ")) << qPrintable(master[3]);
    const QStringList runLog = TextFile::readAllLines(master[3].mid(10));
    EXPECT_TRUE(runLog.contains("Frames processed: 6000, Frames added: 6000, Frames in error: 0"));
    ASSERT_FALSE(runLog.isEmpty());
    EXPECT_TRUE(runLog.last().startsWith("Starting database reconciliaton at "))
        << qPrintable(runLog.last());
    runAgain();
}

TEST_F(SyncKillTest, AnImportKilledAtAnyPointThenRunAgainHoldsEveryRecordOnce) {
    const QList<QByteArray> exports = generated(Large);
    // How long a whole run takes here.
    prepareFolder(folderFor("whole"), exports);
    qint64 whole = 0;
    {
        KilledRun child = import(folderFor("whole"));
        ASSERT_TRUE(child.waitFor("started")) << child.errors().constData();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(child.finish("done")) << child.errors().constData();
        whole = clock.elapsed();
    }
    runAgain();

    // Killed once in each fifth of a run, at a point drawn at random.
    std::mt19937 random(20051222);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    constexpr int Kills = 5;
    for (int i = 0; i < Kills; ++i) {
        const int after = int(whole * (i + within(random)) / Kills);
        SCOPED_TRACE(
            QStringLiteral("killed %1 ms into a run of %2 ms").arg(after).arg(whole).toStdString());
        const QString folder = folderFor(QStringLiteral("killed%1").arg(i));
        prepareFolder(folder, exports);
        {
            KilledRun child = import(folder);
            ASSERT_TRUE(child.waitFor("started")) << child.errors().constData();
            child.killAfter(after);
        }
        runAgain();
        if (HasFailure())
            break;
    }
}
// A data sync that fails at any point of a run, the commit's own included, and the program's end
// without closing the file: the run stored all of its rows or none, and the next run asks no
// duplicate question and leaves every record stored once.
TEST_F(SyncCallKillTest, ADataSyncThatFailsAtAnyPointLeavesEveryRecordOnceForTheNextRun) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    exports_ = generated(Few);
    // Some syncs the engine may miss (its log's header, say) without failing the run: every one
    // of a run's dozen is failed in turn.
    int failed = 0;
    for (int when = 1; when <= 16; ++when) {
        SCOPED_TRACE(QStringLiteral("fdatasync %1").arg(when).toStdString());
        const QString folder = folderFor(QStringLiteral("fdatasync-failed-%1").arg(when));
        prepare(folder, false);
        if (!failedAt(folder, "fdatasync", "EIO", when))
            continue;
        ++failed;
        runAgain(Few);
        if (HasFailure())
            return;
    }
    EXPECT_GT(failed, 0);
}

// A file or folder sync that fails at any point of a Palm run, those of the folders after each
// export file is renamed into place included: a run whose files are all in place says so and only
// that their names are not yet made sure of, and the next run makes sure of them, asks no
// duplicate question and leaves every record stored once.
TEST_F(SyncCallKillTest, AFileOrFolderSyncThatFailsAtAnyPointIsSaidTrulyAndFinishedByTheNextRun) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    exports_ = generated(Few);
    int failed = 0;
    int inPlaceButNotSynced = 0;
    for (int when = 1;; ++when) {
        SCOPED_TRACE(QStringLiteral("fsync %1").arg(when).toStdString());
        const QString folder = folderFor(QStringLiteral("fsync-failed-%1").arg(when));
        prepare(folder, true);
        QByteArray boxes;
        if (!failedAt(folder, "fsync", "EIO", when, &boxes))
            break;
        ++failed;
        if (boxes.contains("export files replaced, but")) {
            ++inPlaceButNotSynced;
            for (const QString& exports : {SyncPDARun::workFolder(), lkp.HHSyncDir})
                for (int i = 0; i < 3; ++i)
                    EXPECT_NE(fileBytes(QDir(exports).filePath(cdb(i))), exports_[i])
                        << qPrintable(exports) << " " << Names[i];
        }
        if (boxes.contains("could not all be replaced yet")) {
            int left = 0;
            for (const QString& exports : {SyncPDARun::workFolder(), lkp.HHSyncDir})
                for (int i = 0; i < 3; ++i)
                    left += fileBytes(QDir(exports).filePath(cdb(i))) == exports_[i];
            EXPECT_GT(left, 0) << "every file is in place";
        }
        EXPECT_FALSE(boxes.contains("Sync is complete")) << boxes.constData();
        // A file said to be written stays.
        static const QRegularExpression written(QStringLiteral("The file (.*) is written, but"));
        for (auto m = written.globalMatch(QString::fromUtf8(boxes)); m.hasNext();) {
            const QString file = m.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(file)) << qPrintable(file) << " said written is gone";
        }
        runAgain(Few);
        if (HasFailure())
            return;
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(inPlaceButNotSynced, 0);
}

// Every file a run puts in place (archive copies, work copies, the marker, the export files and
// a Palm's copies) is synced before its rename, and its folder after it, before the next one.
TEST_F(SyncCallKillTest, EveryFileRenamedIntoPlaceIsSyncedBeforeAndItsFolderAfter) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    exports_ = generated(Few);
    const QString folder = folderFor("traced");
    prepare(folder, true);
    const QString trace = folderFor("trace.txt");
    {
        KilledRun child(
            QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace,
             QStringLiteral("-e"), QStringLiteral("trace=fsync,rename,renameat2,openat"),
             QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
        ASSERT_TRUE(child.finish("done")) << child.errors().constData();
    }
    static const QRegularExpression synced(QStringLiteral(R"(fsync\(\d+<(.*)>\)\s+= 0)"));
    static const QRegularExpression renamed(
        QStringLiteral(R"re(rename(?:at2)?\([^"]*"([^"]*)", [^"]*"([^"]*)".*= 0)re"));
    static const QRegularExpression created(
        QStringLiteral(R"re(openat\([^"]*"([^"]*\.lkpart)", [^)]*O_CREAT.*= \d+)re"));
    QSet<QString> syncedFiles;
    QString waitingFolder;  // the folder of the last rename, until it is synced
    int renames = 0;
    // The staged files not yet renamed, each with the line it was created on, and the line on
    // which each folder was synced last: the marker must come after the folders of the staged
    // files it names were synced, or a power cut could leave it naming files that are gone.
    QHash<QString, int> staged;
    QHash<QString, int> folderSynced;
    const QStringList lines = TextFile::readAllLines(trace);
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (const auto c = created.match(line); c.hasMatch()) {
            staged[c.captured(1)] = n;
        } else if (const auto m = synced.match(line); m.hasMatch()) {
            syncedFiles << m.captured(1);
            folderSynced[m.captured(1)] = n;
            if (m.captured(1) == waitingFolder)
                waitingFolder.clear();
        } else if (const auto r = renamed.match(line); r.hasMatch()) {
            EXPECT_EQ(waitingFolder, QString()) << "not synced before the next rename";
            EXPECT_TRUE(syncedFiles.contains(r.captured(1))) << qPrintable(r.captured(1));
            waitingFolder = QFileInfo(r.captured(2)).absolutePath();
            staged.remove(r.captured(1));
            if (r.captured(2) == SyncPDARun::pendingPath()) {
                EXPECT_EQ(staged.size(), 6);
                for (auto s = staged.cbegin(); s != staged.cend(); ++s) {
                    EXPECT_GT(folderSynced.value(QFileInfo(s.key()).absolutePath(), -1), s.value())
                        << "staged before the marker, its folder not synced: "
                        << qPrintable(s.key());
                }
            }
            ++renames;
        }
    }
    EXPECT_EQ(waitingFolder, QString());
    // Palm: 3 copies from the synchronisation folder, 3 archive copies, 3 work copies, the
    // digests of the rewrites, the marker, 3 export files and 3 copies back.
    EXPECT_EQ(renames, 17);
}

TEST_F(SyncCallKillTest, PocketPCKilledAtEachRenameAndSyncIsFinishedOrUndoneByTheNextRun) {
    killAtEveryCall(false);
}

TEST_F(SyncCallKillTest, PalmKilledAtEachRenameAndSyncIsFinishedOrUndoneByTheNextRun) {
    killAtEveryCall(true);
}
}  // namespace
