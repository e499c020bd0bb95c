// The statistical report "All Events" over a lifetime of records (5,000 events, 15,000 games,
// 150,000 frames) and over four lifetimes, beside the least the same result asks of SQLite: one
// ordered read, through its C API in this process, of the rows and fields the report uses
// (events joined to games joined to frames). Prints the medians of five runs of each, their
// ratio, and the peak memory of a process that writes the report over four lifetimes:
//   report_bench
// or, to profile them, the report and the C read once over a lifetime kept in a folder:
//   report_bench --report-once FOLDER
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "ReportFixture.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "retrieval/modLKPReports.h"

namespace {

constexpr int LifetimeEvents = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;
constexpr int Runs = 5;

// No box is expected; one that shows is a failed report.
class NoDialogs : public QuietDialogs {
public:
    int messageBox(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "Unexpected box: %s\n%s\n", qPrintable(request.title),
                     qPrintable(request.text));
        std::exit(1);
    }
    bool startEditor(const QString&) override { return false; }
};

// The report, on the program's own connection; in milliseconds.
double timeReport(const QString& database, const QString& reportFile) {
    Database::open(database);
    QElapsedTimer timer;
    timer.start();
    if (!Write_Report(QStringLiteral("Statistics"), QStringLiteral("All Events"), QString(), 0,
                      QDate(), QDate(), reportFile, false))
        fail("the report failed");
    const double ms = milliseconds(timer);
    Database::close();
    return ms;
}

// Every event with its games and their frames, in the order the report meets them (games of
// the same number, and frames, in the order of their index), with the fields it reads: the
// events' for the listing and the game records, the games' and frames' for the counts. The
// order is the one the joins' indexes give, so no sorting is asked of the engine.
const char* const SameRows =
    "SELECT e.fldSessionNum, e.fldEventName, e.fldDateBowled, e.fldEventType, e.fldNumGames, "
    "e.fldSeriesTot, e.fldSeriesAvg, e.fldComment, g.fldGameKey, g.fldGameNum, g.fldGameScore, "
    "g.fldScoreType, f.fldFrameNum, f.fldFirstBallRes, f.fldSecondBallRes, f.fldFillBallRes, "
    "f.fldLineScore FROM tblEventInfo e LEFT JOIN tblGameInfo g ON g.fldSessionNum = "
    "e.fldSessionNum LEFT JOIN tblFrameInfo f ON f.fldSessionNum = g.fldSessionNum AND "
    "f.fldGameNum = g.fldGameNum ORDER BY e.fldSessionNum, g.fldGameNum, g.fldGameKey, "
    "f.fldFrameNum, f.fldFrameKey";

// Reads the columns [first, last] of the current row, as the types they hold.
void readColumns(sqlite3_stmt* row, int first, int last) {
    for (int c = first; c <= last; ++c) {
        switch (sqlite3_column_type(row, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int(row, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(row, c));
                break;
            case SQLITE_NULL:
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(row, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(row, c));
        }
    }
}

// The baseline: one read of the same rows, each event's and game's fields read once, where
// the walk reaches them. In milliseconds; the frames read are counted into `frames`.
double timeSameRowsRead(const QString& database, qint64& frames) {
    sqlite3* db = openLikeTheProgram(database);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, SameRows, -1, &rows, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    frames = 0;
    sqlite3_int64 event = -1;
    sqlite3_int64 game = -1;
    int step;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        const sqlite3_int64 session = sqlite3_column_int64(rows, 0);
        if (session != event) {
            event = session;
            readColumns(rows, 1, 7);
        }
        if (sqlite3_column_type(rows, 8) == SQLITE_NULL)
            continue;  // an event without games
        if (sqlite3_column_int64(rows, 8) != game) {
            game = sqlite3_column_int64(rows, 8);
            readColumns(rows, 9, 11);
        }
        if (sqlite3_column_type(rows, 12) != SQLITE_NULL) {
            readColumns(rows, 12, 16);
            ++frames;
        }
    }
    if (step != SQLITE_DONE)
        fail(sqlite3_errmsg(db));
    sqlite3_finalize(rows);
    const double ms = milliseconds(timer);
    sqlite3_close(db);
    return ms;
}

// In a process of its own, so that its memory is the report's and not what filling the
// database left behind: writes the report.
int writeReportAlone(const QString& database, const QString& reportFile) {
    NoDialogs dialogs;
    setDialogs(&dialogs);
    Database::open(database);
    printMemoryAround([&] {
        if (!Write_Report(QStringLiteral("Statistics"), QStringLiteral("All Events"), QString(), 0,
                          QDate(), QDate(), reportFile, false))
            fail("the report failed");
    });
    Database::close();
    return 0;
}

struct Figures {
    double report = 0;
    double baseline = 0;
    Memory memory;
};

// `scale` lifetimes of records in a database of their own, the report and the baseline run in
// turn, each on a connection opened for it.
Figures measure(int scale) {
    const int events = LifetimeEvents * scale;
    std::fprintf(stderr, "Filling %d events, %d games and %d frames...\n", events,
                 events * GamesPerEvent, events * GamesPerEvent * FramesPerGame);
    ScratchDatabase scratch(QStringLiteral("report-%1x.sqlite").arg(scale));
    ReportFixture::fillSeason(events, GamesPerEvent, 2006);
    const QString database = Database::path();
    const QString reportFile = scratch.filePath(QStringLiteral("report.txt"));
    Database::close();

    Figures figures;
    std::vector<double> reports, baselines;
    for (int run = 0; run < Runs; ++run) {
        reports.push_back(timeReport(database, reportFile));
        qint64 frames = 0;
        baselines.push_back(timeSameRowsRead(database, frames));
        if (frames != qint64(events) * GamesPerEvent * FramesPerGame)
            fail("the baseline did not read the frames of the fill");
    }
    figures.memory = memoryOfChild({database, reportFile});
    Database::open(database);  // the scratch folder closes it
    figures.report = median(reports);
    figures.baseline = median(baselines);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], PeakMemoryOption) == 0)
        return writeReportAlone(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--report-once") == 0) {
        // For a profiler: a lifetime filled into the folder (kept there, so that another build
        // can write its report from the same file), the report once and the C read once.
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const QString database = folder + QStringLiteral("/report.sqlite");
        if (!QFile::exists(database)) {
            DataFolder::setOverride(folder);
            Database::open(database);
            ReportFixture::fillSeason(LifetimeEvents, GamesPerEvent, 2006);
            Database::close();
        }
        NoDialogs dialogs;
        setDialogs(&dialogs);
        std::printf("report ms: %.1f\n",
                    timeReport(database, folder + QStringLiteral("/report.txt")));
        qint64 frames = 0;
        std::printf("C read ms: %.1f\n", timeSameRowsRead(database, frames));
        return 0;
    }
    NoDialogs dialogs;
    DialogService* previous = setDialogs(&dialogs);
    const Figures once = measure(1);
    const Figures four = measure(4);
    setDialogs(previous);

    std::printf(
        "Statistical report \"All Events\" beside one ordered read of the same rows through "
        "SQLite's C API\n(medians of %d runs; a lifetime is %d events, %d games, %d frames)\n\n",
        Runs, LifetimeEvents, LifetimeEvents * GamesPerEvent,
        LifetimeEvents * GamesPerEvent * FramesPerGame);
    std::printf("%-10s %12s %12s %8s %16s\n", "lifetimes", "report ms", "C read ms", "ratio",
                "report peak MiB");
    for (const auto& [scale, f] : {std::pair{1, once}, std::pair{4, four}})
        std::printf("%-10d %12.1f %12.1f %8.2f %16.1f\n", scale, f.report, f.baseline,
                    f.report / f.baseline, f.memory.peakMiB);
    std::printf("\ngrowth from 1 to 4 lifetimes: report %.2fx, C read %.2fx\n",
                four.report / once.report, four.baseline / once.baseline);
    std::printf(
        "report peak MiB: a process of its own writing the report once; it held %.1f MiB "
        "with its database open, before the report\n",
        four.memory.beforeMiB);
    return 0;
}
