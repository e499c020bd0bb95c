#pragma once
// The fixtures of the import's fault tests: a data folder of the test's own whose run meets a
// full disk, a child run killed without warning, and a child run stopped by the system at a
// chosen call, with the files and rows it leaves read back.

#include <QProcess>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "KilledRun.h"
#include "SyncTestSupport.h"
#include "platform/DataFolder.h"

// Small enough to fill a small disk at many points, in several rounds.
inline const ExportFixture::Size Small{4, 3, 10};
// Large enough to be killed in the middle of: 6,000 frames.
inline const ExportFixture::Size Large{200, 3, 10};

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
        KilledRun child = traced(folder, call, QStringLiteral("signal=KILL:when=%1").arg(when));
        const bool done = child.finish("done");
        EXPECT_TRUE(done || !child.finish("failed")) << child.errors().constData();
        return !done;
    }
    // The child under strace, its `when`-th call of `call` failing with `error`; false when the
    // run had fewer such calls and ended whole. The boxes it showed go to `boxes`.
    static bool failedAt(const QString& folder, const char* call, const char* error, int when,
                         QByteArray* boxes = nullptr) {
        KilledRun child = traced(
            folder, call, QStringLiteral("error=%1:when=%2").arg(QLatin1String(error)).arg(when));
        const bool done = child.finish("done");
        if (boxes)
            *boxes = child.errors();
        return !done;
    }
    static KilledRun traced(const QString& folder, const char* call, const QString& inject) {
        return KilledRun(QStringLiteral("strace"),
                         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call),
                          QStringLiteral("-e"), QStringLiteral("inject=%1:%2").arg(call, inject),
                          QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("import"), folder});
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

    // What an uninterrupted run of generated export files leaves: its rows in key order, and its
    // rewrites of the files in rewrites_.
    QStringList referenceRun(bool palm) {
        exports_ = generated(Few);
        prepare(folderFor("whole"), palm);
        openDatabase();
        {
            AnswerAll answers;
            EXPECT_EQ(importAll(), SyncPDARun::Outcome::Complete);
        }
        const QStringList rows = allRows();
        rewrites_ = exportFiles();
        Database::close();
        return rows;
    }

    void killAtEveryCall(bool palm) {
        if (!canTrace())
            GTEST_SKIP() << "strace cannot trace a child here";
        const QStringList reference = referenceRun(palm);
        if (HasFailure())
            return;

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
