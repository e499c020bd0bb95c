#pragma once
// What the benchmarks share: a data folder of their own with its database open, a dialog service
// that shows nothing, a prepared insert that stops the run when it fails, the medians of the
// repetitions of each benchmark, the start of main; and for the benchmarks that time a whole
// operation against SQLite's C API: medians of plain timings, a connection of the baseline's own,
// the database check's corrections as set-based SQL, a digest of a database's rows and the peak
// memory of a child process.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Statement.h"

// A data folder in a temporary folder, with the database `fileName` in it open; both go with it.
class ScratchDatabase {
public:
    explicit ScratchDatabase(
        const QString& fileName = QString::fromLatin1(DataFolder::DatabaseFileName)) {
        DataFolder::setOverride(dir_.path());
        Database::open(DataFolder::file(fileName));
    }
    ~ScratchDatabase() {
        Database::close();
        DataFolder::setOverride(QString());
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Shows nothing: every box is answered OK, and every other dialog as if the user cancelled it.
class QuietDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest&) override { return MsgAnswer::OK; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}
};

// Runs a prepared statement with `values` bound in order and returns the new row's key; a
// failure ends the benchmark, whose figures would mean nothing without the rows.
inline qint64 execOrExit(Statement& q, const QVariantList& values) {
    try {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i + 1, values[i]);
        while (q.step()) {
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "insert failed: %s\n", qPrintable(e.description()));
        std::exit(1);
    }
    return q.lastInsertKey();
}

// Reports on the console as usual and keeps the real time per iteration of every repetition of
// each benchmark, so that ratios can be printed from their medians at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                               double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration, the median of the repetitions; 0 when the benchmark did not run.
    double median(const std::string& name) const {
        auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return 0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    size_t repetitions(const std::string& name) const {
        auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second.size();
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

// The whole of a benchmark's main: `prepare` fills what every benchmark reads, once, after the
// command line has been read and before the first benchmark runs; `finish`, when given, prints
// what the reporter kept once every benchmark has run.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                         const std::function<void(const MedianReporter&)>& finish = {}) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepare();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (finish)
        finish(reporter);
    benchmark::Shutdown();
    return 0;
}

inline double milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The program's database file in a data folder.
inline QString databaseIn(const QString& folder) {
    return folder + QLatin1Char('/') + QString::fromLatin1(DataFolder::DatabaseFileName);
}

// Runs `work` with the data folder `folder`, its database open on the program's connection and
// `dialogs` answering; the milliseconds of `work` alone.
inline double timedInFolder(const QString& folder, DialogService& dialogs,
                            const std::function<void()>& work) {
    DataFolder::setOverride(folder);
    Database::open(databaseIn(folder));
    DialogService* previous = setDialogs(&dialogs);
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = milliseconds(timer);
    setDialogs(previous);
    Database::close();
    return ms;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); 0 when unknown.
inline long statusKiB(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Where a benchmark runs itself again, as a child that does only the work measured.
inline const char* const PeakMemoryOption = "--peak-memory";

// In the child: runs `work` and prints the memory the process held before it and at its peak,
// in KiB, for memoryOfChild().
inline int printMemoryAround(const std::function<void()>& work) {
    const long before = statusKiB("VmRSS");
    work();
    std::printf("%ld %ld\n", before, statusKiB("VmHWM"));
    return 0;
}

struct Memory {
    double beforeMiB = 0;
    double peakMiB = 0;
};

// Runs this program again with PeakMemoryOption and `args`, and reads what it printed.
inline Memory memoryOfChild(const QStringList& args) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(PeakMemoryOption)} + args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        fail("the child process that measures the memory failed");
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    return {kib.value(0).toDouble() / 1024.0, kib.value(1).toDouble() / 1024.0};
}

// The program's connection holds the file exclusively: a baseline opens its own, with the same
// settings, once the program's is closed.
inline sqlite3* openLikeTheProgram(const QString& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        fail("the baseline cannot open the database");
    for (const char* pragma :
         {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "PRAGMA busy_timeout=5000", "PRAGMA cache_size=-8000"})
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
    return db;
}

inline void execOrFail(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
}

// The corrections of the database check as a few statements over whole tables, named so that
// a baseline that logs between them runs the same ones.
namespace SetBased {
// Each game's frame count and first ball of its lowest frame.
inline constexpr const char* FramesOfGames =
    "CREATE TEMP TABLE frames AS SELECT fldSessionNum AS s, fldGameNum AS g, COUNT(*) AS n, "
    "(SELECT f2.fldFirstBallRes FROM tblFrameInfo f2 WHERE f2.fldSessionNum = f.fldSessionNum "
    "AND f2.fldGameNum = f.fldGameNum ORDER BY f2.fldFrameNum LIMIT 1) AS first FROM "
    "tblFrameInfo f GROUP BY fldSessionNum, fldGameNum";
inline constexpr const char* FramesIndex = "CREATE INDEX temp.frames_sg ON frames (s, g)";
inline constexpr const char* UpdateGames =
    "UPDATE tblGameInfo SET fldScoreType = COALESCE((SELECT CASE WHEN first = '' THEN 'L' ELSE "
    "'P' END FROM frames WHERE s = tblGameInfo.fldSessionNum AND g = tblGameInfo.fldGameNum), "
    "'N'), fldFrmsRecorded = COALESCE((SELECT n FROM frames WHERE s = tblGameInfo.fldSessionNum "
    "AND g = tblGameInfo.fldGameNum), 0)";
inline constexpr const char* UpdateEvents =
    "UPDATE tblEventInfo SET (fldGmsRecorded, fldSeriesTot, fldSeriesAvg) = (SELECT COUNT(*), "
    "COALESCE(SUM(fldGameScore), 0), COALESCE(ROUND(AVG(fldGameScore), 2), 0.0) FROM "
    "tblGameInfo g WHERE g.fldSessionNum = tblEventInfo.fldSessionNum)";
inline constexpr const char* DropFrames = "DROP TABLE temp.frames";
}  // namespace SetBased

// The whole set-based check, run inside the caller's transaction: orphans deleted, each game's
// score type and frame count and each event's game count, series total and average recomputed.
inline void setBasedCheck(sqlite3* db) {
    for (const char* statement : {
             "DELETE FROM tblFrameInfo WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo e WHERE "
             "e.fldSessionNum = tblFrameInfo.fldSessionNum)",
             "DELETE FROM tblGameInfo WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo e WHERE "
             "e.fldSessionNum = tblGameInfo.fldSessionNum)",
             SetBased::FramesOfGames,
             SetBased::FramesIndex,
             SetBased::UpdateGames,
             SetBased::UpdateEvents,
             SetBased::DropFrames,
         })
        execOrFail(db, statement);
}

// A digest of every row of the three tables in key order, to show that a baseline stored what
// the program stored.
inline QByteArray rowsDigest(const QString& database) {
    sqlite3* db = openLikeTheProgram(database);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* sql :
         {"SELECT * FROM tblEventInfo ORDER BY 1", "SELECT * FROM tblGameInfo ORDER BY 1",
          "SELECT * FROM tblFrameInfo ORDER BY 1"}) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &rows, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db));
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const char type = char('0' + sqlite3_column_type(rows, c));
                hash.addData(QByteArrayView(&type, 1));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
                hash.addData(QByteArrayView(text, sqlite3_column_bytes(rows, c)));
                hash.addData(QByteArrayView("\x1f", 1));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return hash.result();
}
