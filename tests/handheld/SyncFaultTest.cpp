// Faults met for real: a disk that fills, a rewrite or log on /dev/full, and a run killed at any
// point. In each the export files are either rewritten whole or left as they were, and nothing
// is stored twice.
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <random>

#include "ExportFixture.h"
#include "KilledRun.h"
#include "SmallDisk.h"
#include "SyncTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/FileReplacement.h"

namespace {

// Small enough to fill a small disk at many points, in several rounds.
const ExportFixture::Size Small{4, 3, 10};
// Large enough to be killed in the middle of: 6,000 frames.
const ExportFixture::Size Large{200, 3, 10};

class SyncFaultTest : public SyncTest {
protected:
    // A data folder of its own, configured for a Pocket PC whose files wait in the work folder;
    // its database is opened by whoever runs the import next.
    // A folder of the test's own, outside any data folder chosen since.
    QString folderFor(const QString& name) const { return QDir(dataDir_.path()).filePath(name); }
    void prepareFolder(const QString& folder, const QList<QByteArray>& exports) {
        Database::close();
        DataFolder::setOverride(folder);
        QDir().mkpath(folder);
        configure(QStringLiteral("PPC"), syncDir_.path());
        placeExports(exports);
    }
    static void openDatabase() {
        Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    }

    QList<QByteArray> exportFiles() const {
        QList<QByteArray> files;
        for (int i = 0; i < 3; ++i)
            files << fileBytes(work(cdb(i)));
        return files;
    }
    void placeExports(const QList<QByteArray>& files) {
        for (int i = 0; i < 3; ++i)
            writeBytes(work(cdb(i)), files[i]);
    }

    // Every record of the export files stored once, in a sound file.
    void expectEveryRecordOnce(const ExportFixture::Size& size) {
        const int games = size.events * size.gamesPerEvent;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), size.events);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt(), games);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo").toInt(), games * size.framesPerGame);
        for (const char* table : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT fldHHRecordID FROM %1 "
                                            "GROUP BY fldHHRecordID HAVING COUNT(*) > 1)")
                                 .arg(QLatin1String(table)))
                          .toInt(),
                      0)
                << table;
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
    }
    // The rows of the import stored, as "events|games|frames".
    QString stored() {
        return QStringLiteral("%1|%2|%3")
            .arg(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt())
            .arg(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt())
            .arg(scalar("SELECT COUNT(*) FROM tblFrameInfo").toInt());
    }
    // The work folder holds the export files alone, with the logs and the digests of the
    // rewrites: no work copy, rewrite, replacement or marker left.
    void expectNoLeftovers() {
        QStringList left;
        for (const QFileInfo& f :
             QDir(SyncPDARun::workFolder()).entryInfoList(QDir::Files | QDir::Hidden))
            if (!f.fileName().endsWith(QLatin1String(".cdb")) &&
                !f.fileName().endsWith(QLatin1String(".log")) &&
                f.fileName() != QLatin1String("PDASync-Rewrites.txt"))
                left << f.fileName();
        EXPECT_EQ(left, QStringList());
    }
};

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

// The rewrite and the master log on a device that takes no byte: the first fails its reader
// when it is closed, the second the run's first step, and the export files stay as they were.
TEST_F(SyncFaultTest, ARewriteOrLogThatCannotBeWrittenFailsTheRunAndLeavesTheExportFiles) {
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const struct {
        const char* file;
        const char* module;
    } cases[] = {{"tblFrame.out", "ReadCDBFrames"}, {"PDASyncLog-Master.log", "cmdAddPDA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        prepareFolder(folderFor(QLatin1String(c.file)), generated(Small));
        openDatabase();
        const QList<QByteArray> originals = exportFiles();
        ASSERT_TRUE(QFile::link("/dev/full", work(QLatin1String(c.file))));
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

class SyncKillTest : public SyncFaultTest {
protected:
    static KilledRun import(const QString& folder, const QString& waitAt = QString()) {
        QStringList args{QStringLiteral("import"), folder};
        if (!waitAt.isEmpty())
            args << waitAt;
        return KilledRun(QStringLiteral(LANEKEEP_KILLED_RUN), args);
    }
    // A second run in this process after the kill, answering Yes to any duplicate question. The
    // killed run stored all of its rows or none; the second run finishes or undoes what it left,
    // asks about no duplicate and leaves every record stored once.
    void runAgain(const ExportFixture::Size& size = Large) {
        openDatabase();
        const QString before = stored();
        const int games = size.events * size.gamesPerEvent;
        const QString all =
            QStringLiteral("%1|%2|%3").arg(size.events).arg(games).arg(games * size.framesPerGame);
        EXPECT_TRUE(before == "0|0|0" || before == all) << qPrintable(before);
        AnswerAll answers(MsgAnswer::Yes);
        EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete)
            << qPrintable(answers.titles.join('|'));
        EXPECT_EQ(answers.titles.count("Duplicate Record ID"), 0);
        expectEveryRecordOnce(size);
        expectNoLeftovers();
        Database::close();
    }
};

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

// A run killed by the system at a chosen call: the n-th rename, file sync or data sync of the
// run, for a Pocket PC and for a Palm. Those calls mark every step from the first work copy over
// the commit of the rows to the last file put in place. After each kill another run, answering
// Yes to any duplicate question, asks none and leaves every record stored once, with the rows
// by key, the export files and the archive as an uninterrupted run leaves them.
class SyncCallKillTest : public SyncKillTest {
protected:
    static constexpr ExportFixture::Size Few{5, 3, 10};

    void prepare(const QString& folder, bool palm) {
        prepareFolder(folder, exports_);
        if (!palm)
            return;
        const QString syncFolder = folder + QStringLiteral("-sync");
        QDir().mkpath(syncFolder);
        configure(QStringLiteral("Palm"), syncFolder);
        for (int i = 0; i < 3; ++i) {
            writeBytes(QDir(syncFolder).filePath(cdb(i)), exports_[i]);
            QFile::remove(work(cdb(i)));
        }
    }
    // The child under strace, killed at the `when`-th call of `call`; false when the run had
    // fewer such calls and ended on its own.
    static bool killedAt(const QString& folder, const char* call, int when) {
        KilledRun child(
            QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
             QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call), QStringLiteral("-e"),
             QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when),
             QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
        const bool done = child.finish("done");
        EXPECT_TRUE(done || !child.finish("failed")) << child.errors().constData();
        return !done;
    }
    // Every table's rows in key order.
    QStringList allRows() {
        QStringList out;
        for (const char* table : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"}) {
            Statement q(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
            while (q.step()) {
                QStringList values;
                for (int c = 0; c < q.columnCount(); ++c)
                    values << q.columnValue(c).toString();
                out << values.join('|');
            }
        }
        return out;
    }
    // The files of a folder as the handheld finds them: the export files of a run with deletion,
    // whose every record carries the deletion mark.
    void expectNothingLeftToImport(const QString& folder) {
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = fileBytes(QDir(folder).filePath(cdb(i)));
            EXPECT_TRUE(bytes == rewrites_[i] || bytes == headers(rewrites_[i]))
                << qPrintable(folder) << " " << Names[i];
        }
    }
    static QByteArray headers(const QByteArray& file) {
        QByteArray out;
        for (const QByteArray& line : file.split('\n'))
            if (line.startsWith('#'))
                out += line + '\n';
        return out;
    }
    void expectArchiveHoldsTheExports() {
        QList<QByteArray> copies;
        for (const QFileInfo& f : QDir(SyncPDARun::archiveFolder()).entryInfoList({"*.cdb"}))
            copies << fileBytes(f.filePath());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(copies.contains(exports_[i])) << Names[i];
    }

    // strace stops a child at a chosen call; where it is missing or may not trace, these tests
    // cannot run.
    static bool canTrace() {
        return QProcess::execute(QStringLiteral("strace"),
                                 {QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                  QStringLiteral("true")}) == 0;
    }

    void killAtEveryCall(bool palm) {
        if (!canTrace())
            GTEST_SKIP() << "strace cannot trace a child here";
        exports_ = generated(Few);
        // What an uninterrupted run leaves.
        prepare(folderFor("whole"), palm);
        openDatabase();
        {
            AnswerAll answers;
            ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete);
        }
        const QStringList reference = allRows();
        rewrites_ = exportFiles();
        Database::close();

        for (const char* call : {"rename", "fsync", "fdatasync"}) {
            int kills = 0;
            for (int when = 1;; ++when) {
                SCOPED_TRACE(
                    QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(when).toStdString());
                const QString folder =
                    folderFor(QStringLiteral("%1-%2").arg(QLatin1String(call)).arg(when));
                prepare(folder, palm);
                if (!killedAt(folder, call, when))
                    break;
                ++kills;
                runAgain(Few);
                openDatabase();
                EXPECT_EQ(allRows(), reference);
                Database::close();
                expectNothingLeftToImport(SyncPDARun::workFolder());
                if (palm)
                    expectNothingLeftToImport(lkp.HHSyncDir);
                expectArchiveHoldsTheExports();
                if (HasFailure())
                    return;
            }
            EXPECT_GT(kills, 0) << call;
        }
    }

    QList<QByteArray> exports_;
    QList<QByteArray> rewrites_;
};

// A file that cannot be put in place once the rows are stored (a rename or a folder's sync that
// fails) does not fail the run: the box says that the records were imported and that the next
// import replaces the files. That import completes the run and reads nothing else, so the export
// files keep every deletion mark, with no duplicate question. A failure before the commit stores
// nothing and leaves the export files as they were.
TEST_F(SyncCallKillTest, AFileThatCannotBePutInPlaceAfterTheCommitIsLeftToTheNextImport) {
    if (!canTrace())
        GTEST_SKIP() << "strace cannot trace a child here";
    exports_ = generated(Few);
    prepare(folderFor("whole"), false);
    openDatabase();
    {
        AnswerAll answers;
        ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete);
    }
    rewrites_ = exportFiles();
    Database::close();
    int afterCommit = 0;
    for (const char* call : {"rename", "fsync"}) {
        for (int when = 1;; ++when) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(when).toStdString());
            const QString folder =
                folderFor(QStringLiteral("failed-%1-%2").arg(QLatin1String(call)).arg(when));
            prepare(folder, false);
            QByteArray boxes;
            {
                KilledRun child(
                    QStringLiteral("strace"),
                    {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call),
                     QStringLiteral("-e"),
                     QStringLiteral("inject=%1:error=EIO:when=%2").arg(call).arg(when),
                     QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
                if (child.finish("done"))
                    break;
                boxes = child.errors();
            }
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
        exports_ = generated(Few);
        // What an uninterrupted run leaves.
        prepare(folderFor("whole"), true);
        openDatabase();
        AnswerAll answers;
        ASSERT_EQ(importAll(), SyncPDARun::Outcome::Complete);
        rewrites_ = exportFiles();
        Database::close();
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
