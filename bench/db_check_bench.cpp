// The database check over a generated database of a lifetime of records (5,000 events, 15,000
// games, 150,000 frames) holding a few hundred inconsistencies for the check to repair, and over
// four lifetimes, beside the least the same repairs ask of SQLite: a handful of set-based
// statements in one transaction through its C API in this process. Prints the medians of five
// runs of each, their ratio, and the peak memory of a process that checks four lifetimes:
//   db_check_bench
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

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
constexpr int Runs = 5;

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

// The check of the database in `folder` on the program's connection; its milliseconds.
double checkFolder(const QString& folder) {
    QuietDialogs silent;
    return timedInFolder(folder, silent, [] { DB_Check(); });
}

// The corrections the last check logged.
int loggedCorrections(const QString& folder) {
    const QStringList log =
        TextFile::readAllLines(QDir(folder).filePath(QString::fromLatin1(DbReportFileName)));
    return int(log.filter(QStringLiteral(" changed to ")).size());
}

// The baseline: the same repairs as set-based SQL in one transaction; its milliseconds.
double timeBaseline(const QString& database) {
    sqlite3* db = openLikeTheProgram(database);
    QElapsedTimer timer;
    timer.start();
    execOrFail(db, "BEGIN");
    setBasedCheck(db);
    execOrFail(db, "COMMIT");
    const double ms = milliseconds(timer);
    sqlite3_close(db);
    return ms;
}

// A folder holding a copy of the database.
void copyInto(const QString& source, const QString& folder) {
    if (!QFile::copy(source, databaseIn(folder)))
        fail("the database cannot be copied");
}

struct Figures {
    double check = 0;
    double baseline = 0;
    int corrections = 0;
    int expected = 0;
    Memory memory;
};

Figures measure(int scale) {
    const int events = LifetimeEvents * scale;
    std::fprintf(stderr, "Filling %d events, %d games and %d frames...\n", events,
                 events * GamesPerEvent, events * GamesPerEvent * FramesPerGame);
    QTemporaryDir source;
    const QString database = source.filePath(QStringLiteral("source.sqlite"));
    const Repairs repairs = generate(database, events);
    Figures figures;
    figures.expected = repairs.eventCounts + repairs.scoreTypes + repairs.frameCounts;
    std::vector<double> checks, baselines;
    for (int run = 0; run < Runs; ++run) {
        QTemporaryDir program;
        copyInto(database, program.path());
        checks.push_back(checkFolder(program.path()));
        figures.corrections = loggedCorrections(program.path());
        QTemporaryDir plain;
        copyInto(database, plain.path());
        baselines.push_back(timeBaseline(databaseIn(plain.path())));
        if (run == 0 &&
            rowsDigest(databaseIn(program.path())) != rowsDigest(databaseIn(plain.path())))
            fail("the baseline did not leave the rows the check left");
    }
    if (scale == 4) {
        QTemporaryDir alone;
        copyInto(database, alone.path());
        figures.memory = memoryOfChild({alone.path()});
    }
    DataFolder::setOverride(QString());
    figures.check = median(checks);
    figures.baseline = median(baselines);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], PeakMemoryOption) == 0)
        return printMemoryAround([&] { checkFolder(QString::fromLocal8Bit(argv[2])); });
    const Figures once = measure(1);
    const Figures four = measure(4);

    std::printf(
        "Database check, beside the same repairs as set-based SQL through SQLite's C API "
        "(medians of %d runs;\na lifetime is %d events, %d games, %d frames)\n\n",
        Runs, LifetimeEvents, LifetimeEvents * GamesPerEvent,
        LifetimeEvents * GamesPerEvent * FramesPerGame);
    std::printf("%-10s %12s %12s %8s %14s\n", "lifetimes", "check ms", "C ms", "ratio",
                "corrections");
    for (const auto& [scale, f] : {std::pair{1, once}, std::pair{4, four}})
        std::printf("%-10d %12.1f %12.1f %8.2f %7d of %-5d\n", scale, f.check, f.baseline,
                    f.check / f.baseline, f.corrections, f.expected);
    std::printf("\ngrowth from 1 to 4 lifetimes: check %.2fx, C %.2fx\n", four.check / once.check,
                four.baseline / once.baseline);
    std::printf(
        "check peak MiB at 4 lifetimes: %.1f (a process of its own checking once; it held %.1f "
        "MiB before the check)\n",
        four.memory.peakMiB, four.memory.beforeMiB);
    return 0;
}
