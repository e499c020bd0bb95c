// Times the database check on a generated database of 5,000 events, 15,000 games and 150,000
// frames (a bowler's lifetime) holding a few hundred inconsistencies for the check to repair,
// against the same repairs made by a handful of set-based statements in the same run; then
// measures the check's peak memory on a database four times that size, in a child process:
//   db_check_bench [--benchmark_...]      both timings, their ratio, and the peak memory
//   db_check_bench --check-only <folder>  (the child) one check of the database in <folder>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "BenchSupport.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "shell/modDBUtils.h"

namespace {

constexpr int LifetimeEvents = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;

struct Repairs {
    int eventCounts = 0;
    int scoreTypes = 0;
    int frameCounts = 0;
    int orphans = 0;
};

// Writes the database once; every run starts from a copy of it.
Repairs generate(const QString& path, int events) {
    Repairs r;
    Database::open(path);
    {
        Database::Transaction transaction;
        Statement event(QStringLiteral(
            "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldNumGames, "
            "fldGmsRecorded, fldSeriesTot, fldSeriesAvg, fldHHRecordID) VALUES (?, ?, ?, 3, ?, 0, "
            "0, "
            "'NONE')"));
        Statement game(QStringLiteral(
            "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldGameScore, fldScoreType, "
            "fldFrmsRecorded, fldHHRecordID, fldBowlHand) VALUES (?, ?, ?, ?, ?, 'NONE', 'N')"));
        Statement frame(QStringLiteral(
            "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
            "fldFirstBallRes, fldSecondBallRes, fldLineScore, fldHHRecordID) "
            "VALUES (?, ?, ?, 7, ?, ?, ?, 'NONE')"));
        const QStringList types = {QStringLiteral("LEAGUE"), QStringLiteral("PRACTICE"),
                                   QStringLiteral("TOURNAMENT")};
        int gameCount = 0;
        for (int e = 1; e <= events; ++e) {
            // Every 50th event as the import leaves it: no game count yet.
            const bool noCount = e % 50 == 0;
            r.eventCounts += noCount;
            const qint64 key =
                execOrExit(event, {QStringLiteral("League night %1").arg(e),
                                   QDate(2000, 1, 1).addDays(e).toString(Qt::ISODate), types[e % 3],
                                   noCount ? 0 : GamesPerEvent});
            for (int g = 1; g <= GamesPerEvent; ++g) {
                ++gameCount;
                const bool lineScore = gameCount % 200 == 0;  // stored as pinfall, frames say line
                const bool lowerCase = gameCount % 100 == 0;  // "p"
                const bool badFrames = gameCount % 150 == 0;  // a stale frame count
                r.scoreTypes += lineScore || lowerCase;
                r.frameCounts += badFrames;
                execOrExit(game, {key, g, 150 + (gameCount % 100), lowerCase ? "p" : "P",
                                  badFrames ? FramesPerGame - 1 : FramesPerGame});
                for (int f = 1; f <= FramesPerGame; ++f)
                    execOrExit(frame,
                               {key, g, f, lineScore ? "" : "7", lineScore ? "" : "/", "7/"});
            }
        }
        // Orphans of deleted events, spread through the table order.
        for (int i = 0; i < 60; ++i)
            execOrExit(frame, {900000 + i, 1, 1, "X", "", "X"});
        for (int i = 0; i < 20; ++i)
            execOrExit(game, {900000 + i, 1, 100, "P", 1});
        r.orphans = 80;
        transaction.commit();
    }
    Database::close();
    return r;
}

// The same repairs as the check makes, as a few statements over whole tables in one
// transaction: the floor against which the row-by-row check is measured.
void setBasedRepairs() {
    const char* statements[] = {
        "BEGIN",
        "DELETE FROM tblFrameInfo WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo e WHERE "
        "e.fldSessionNum = tblFrameInfo.fldSessionNum)",
        "DELETE FROM tblGameInfo WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo e WHERE "
        "e.fldSessionNum = tblGameInfo.fldSessionNum)",
        "CREATE TEMP TABLE frames AS SELECT fldSessionNum AS s, fldGameNum AS g, COUNT(*) AS n, "
        "(SELECT f2.fldFirstBallRes FROM tblFrameInfo f2 WHERE f2.fldSessionNum = f.fldSessionNum "
        "AND f2.fldGameNum = f.fldGameNum ORDER BY f2.fldFrameNum LIMIT 1) AS first "
        "FROM tblFrameInfo f GROUP BY fldSessionNum, fldGameNum",
        "CREATE INDEX temp.frames_sg ON frames (s, g)",
        "UPDATE tblGameInfo SET fldScoreType = COALESCE((SELECT CASE WHEN first = '' THEN 'L' "
        "ELSE 'P' END FROM frames WHERE s = tblGameInfo.fldSessionNum AND g = "
        "tblGameInfo.fldGameNum), 'N'), fldFrmsRecorded = COALESCE((SELECT n FROM frames WHERE "
        "s = tblGameInfo.fldSessionNum AND g = tblGameInfo.fldGameNum), 0)",
        "UPDATE tblEventInfo SET (fldGmsRecorded, fldSeriesTot, fldSeriesAvg) = (SELECT "
        "COUNT(*), COALESCE(SUM(fldGameScore), 0), COALESCE(ROUND(AVG(fldGameScore), 2), 0) "
        "FROM tblGameInfo g WHERE g.fldSessionNum = tblEventInfo.fldSessionNum)",
        "DROP TABLE temp.frames",
        "COMMIT",
    };
    for (const char* statement : statements) {
        try {
            Database::execute(QString::fromLatin1(statement));
        } catch (const AppError& e) {
            std::fprintf(stderr, "set-based repair failed: %s\n", qPrintable(e.description()));
            std::exit(1);
        }
    }
}

struct Lifetime {
    QTemporaryDir dir;
    QString source;
    QString work;
    Repairs repairs;
    Lifetime() {
        DataFolder::setOverride(dir.path());
        source = dir.filePath(QStringLiteral("source.sqlite"));
        work = dir.filePath(QStringLiteral("Lanekeep_DB.sqlite"));
        repairs = generate(source, LifetimeEvents);
    }
    void freshCopy() const {
        Database::close();
        QFile::remove(work);
        QFile::copy(source, work);
        Database::open(work);
    }
};

Lifetime& lifetime() {
    static Lifetime l;
    return l;
}

// Mean milliseconds of the timed runs of each benchmark, for the comparison printed at the end.
double checkMs = 0;
double setBasedMs = 0;

void BM_DB_Check(benchmark::State& state) {
    Lifetime& l = lifetime();
    DataFolder::setOverride(l.dir.path());
    QuietDialogs silent;
    DialogService* previous = setDialogs(&silent);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        l.freshCopy();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        DB_Check();
        total += timer.nsecsElapsed() / 1e6;
    }
    checkMs = total / double(state.iterations());
    Database::close();
    setDialogs(previous);
    // What the last run logged, to show that the repairs were made.
    const QStringList log =
        TextFile::readAllLines(DataFolder::file(QString::fromLatin1(DbReportFileName)));
    const QStringList lastRun = log.mid(log.lastIndexOf(QString(51, QLatin1Char('*'))));
    state.counters["corrections"] = lastRun.filter(QStringLiteral(" changed to ")).size();
    static const QRegularExpression deletedLine(QStringLiteral("checked, (\\d+) \\w+ deleted"));
    int deleted = 0;
    for (const QString& line : lastRun)
        if (const auto m = deletedLine.match(line); m.hasMatch())
            deleted += m.captured(1).toInt();
    state.counters["orphansDeleted"] = deleted;
    state.counters["expectedOrphans"] = l.repairs.orphans;
    state.counters["expectedCorrections"] =
        l.repairs.eventCounts + l.repairs.scoreTypes + l.repairs.frameCounts;
}

void BM_SetBasedBaseline(benchmark::State& state) {
    Lifetime& l = lifetime();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        l.freshCopy();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        setBasedRepairs();
        total += timer.nsecsElapsed() / 1e6;
    }
    setBasedMs = total / double(state.iterations());
    Database::close();
}

BENCHMARK(BM_DB_Check)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SetBasedBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// The check of the database in `folder`, alone in this process.
int checkOnly(const QString& folder) {
    DataFolder::setOverride(folder);
    QuietDialogs silent;
    setDialogs(&silent);
    Database::open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    DB_Check();
    Database::close();
    return 0;
}

// Peak resident memory of a child process that checks a database four times the lifetime.
void peakMemoryAtFourTimes(const char* self) {
    QTemporaryDir dir;
    DataFolder::setOverride(dir.path());
    generate(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)),
             4 * LifetimeEvents);
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--check-only"), dir.path()});
    QElapsedTimer timer;
    timer.start();
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the check of the large database failed\n");
        std::exit(1);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf(
        "Four times the lifetime (20,000 events, 600,000 frames): check %.2f s, peak "
        "memory %.1f MiB\n",
        seconds, usage.ru_maxrss / 1024.0);
    DataFolder::setOverride(QString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--check-only") == 0)
        return checkOnly(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (checkMs > 0 && setBasedMs > 0)
        std::printf(
            "Lifetime check %.0f ms, set-based baseline %.0f ms: %.2f times the "
            "baseline\n",
            checkMs, setBasedMs, checkMs / setBasedMs);
    peakMemoryAtFourTimes(argv[0]);
    return 0;
}
