// The handheld import with the database check at its end, from generated export files of a
// lifetime (5,000 events, 15,000 games, 150,000 frames) and of four lifetimes, beside the least
// the same rows ask of SQLite: the same rows inserted by prepared statements in one transaction
// through its C API in this process, plus the check's corrections as set-based SQL. Prints the
// medians of five runs of each, their ratio, and the peak memory of a process that imports four
// lifetimes:
//   import_bench
// or, to profile them, one import of one lifetime and then its baseline, their milliseconds
// printed:
//   import_bench --import-once
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "ExportFixture.h"
#include "handheld/SyncPDARun.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "shell/LKP_Globals.h"

namespace {

constexpr int LifetimeEvents = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;
constexpr int Runs = 5;

// Answers Yes to the deletion question (so the rewrites are written too) and OK to the rest.
class SilentDialogs : public QuietDialogs {
public:
    int messageBox(const MessageBoxRequest& r) override {
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    }
};

class NoScreen : public SyncScreen {
    void hideForRun() override {}
    void restorePointer() override {}
    void showAfterRun() override {}
    void closeToMainMenu() override {}
};

// A data folder with an empty database (closed) and, when `exports` is given, the export files
// in its work folder and a configuration that names it.
void prepareFolder(const QString& folder, const QString& exports = QString()) {
    DataFolder::setOverride(folder);
    Database::open(databaseIn(folder));
    Database::close();
    if (exports.isEmpty())
        return;
    QDir().mkpath(SyncPDARun::workFolder());
    for (const char* name : {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"})
        QFile::copy(QDir(exports).filePath(QString::fromLatin1(name)),
                    QDir(SyncPDARun::workFolder()).filePath(QString::fromLatin1(name)));
    lkp.HHType = QStringLiteral("PPC");
    lkp.HHSyncDir = folder;
    Write_Config();
    lkp.HHType.clear();
    lkp.HHSyncDir.clear();
}

// The import of the folder's export files on the program's connection; the milliseconds of
// the run, from its first step to its last box.
double importFolder(const QString& folder) {
    SilentDialogs silent;
    NoScreen screen;
    SyncPDARun run(screen);
    auto outcome = SyncPDARun::Outcome::Failed;
    const double ms = timedInFolder(folder, silent, [&] { outcome = run.run(); });
    if (outcome != SyncPDARun::Outcome::Complete)
        fail("the import did not complete");
    return ms;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    return statement;
}

void runInsert(sqlite3* db, sqlite3_stmt* insert) {
    if (sqlite3_step(insert) != SQLITE_DONE)
        fail(sqlite3_errmsg(db));
    sqlite3_reset(insert);
}

void bindText(sqlite3_stmt* statement, int position, const char* text) {
    sqlite3_bind_text(statement, position, text, -1, SQLITE_STATIC);
}

// The baseline: the rows the import adds, inserted by prepared statements in one transaction,
// and the check's corrections as set-based SQL. In milliseconds.
double timeBaseline(const QString& database, int events) {
    sqlite3* db = openLikeTheProgram(database);
    QElapsedTimer timer;
    timer.start();
    execOrFail(db, "BEGIN");
    sqlite3_stmt* event = prepare(
        db,
        "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldCenterName, "
        "fldCenterLoc, fldComment, fldNumGames, fldSeriesTot, fldSeriesAvg, fldHHRecordID, "
        "fldGmsRecorded) VALUES (?, ?, 'LEAGUE', 'Main Street Lanes', 'Centerville', '', 3, 556, "
        "185.33, ?, 0)");
    sqlite3_stmt* game = prepare(
        db,
        "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldLanePair, fldLeftLane, "
        "fldRightLane, fldStartLane, fldGameScore, fldLaneCond, fldComment, fldScoreType, "
        "fldHHRecordID, fldBowlHand, fldFrmsRecorded) VALUES (?, ?, '15-16', 15, 16, 15, ?, "
        "'Dry', '', 'P', ?, 'N', 0)");
    sqlite3_stmt* frame =
        prepare(db,
                "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
                "fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, fldSecondBallRes, "
                "fldFillBallRes, fldLineScore, fldComment, fldHHRecordID) VALUES (?, ?, ?, ?, "
                "'Blue Reactive', '20', '10', ?, '/', '', '7/', '', ?)");
    const char* const firstBalls[] = {"X", "7", "2-4-10", "10"};
    const QDate start(2000, 1, 1);
    char name[32];
    char date[16];
    char id[16];
    int gameId = 0;
    int frameId = 0;
    for (int e = 1; e <= events; ++e) {
        const QDate bowled = start.addDays(e);
        std::snprintf(name, sizeof name, "League night %d", e);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", bowled.year(), bowled.month(),
                      bowled.day());
        std::snprintf(id, sizeof id, "%010d", e);
        bindText(event, 1, name);
        bindText(event, 2, date);
        bindText(event, 3, id);
        runInsert(db, event);
        const sqlite3_int64 key = sqlite3_last_insert_rowid(db);
        for (int g = 1; g <= GamesPerEvent; ++g) {
            ++gameId;
            std::snprintf(id, sizeof id, "%010d", 100000 + gameId);
            sqlite3_bind_int64(game, 1, key);
            sqlite3_bind_int(game, 2, g);
            sqlite3_bind_int(game, 3, 150 + gameId % 100);
            bindText(game, 4, id);
            runInsert(db, game);
            for (int f = 1; f <= FramesPerGame; ++f) {
                ++frameId;
                std::snprintf(id, sizeof id, "%010d", 1000000 + frameId);
                sqlite3_bind_int64(frame, 1, key);
                sqlite3_bind_int(frame, 2, g);
                sqlite3_bind_int(frame, 3, f);
                sqlite3_bind_int(frame, 4, 15 + f % 2);
                bindText(frame, 5, firstBalls[f % 4]);
                bindText(frame, 6, id);
                runInsert(db, frame);
            }
        }
    }
    for (sqlite3_stmt* statement : {event, game, frame})
        sqlite3_finalize(statement);
    setBasedCheck(db);
    execOrFail(db, "COMMIT");
    const double ms = milliseconds(timer);
    sqlite3_close(db);
    return ms;
}

struct Figures {
    double import = 0;
    double baseline = 0;
    Memory memory;
};

Figures measure(int scale) {
    const int events = LifetimeEvents * scale;
    std::fprintf(stderr, "Importing %d events, %d games and %d frames...\n", events,
                 events * GamesPerEvent, events * GamesPerEvent * FramesPerGame);
    QTemporaryDir exports;
    ExportFixture::write(exports.path(), {events, GamesPerEvent, FramesPerGame});
    Figures figures;
    std::vector<double> imports, baselines;
    for (int run = 0; run < Runs; ++run) {
        QTemporaryDir program;
        prepareFolder(program.path(), exports.path());
        imports.push_back(importFolder(program.path()));
        QTemporaryDir plain;
        prepareFolder(plain.path());
        baselines.push_back(timeBaseline(databaseIn(plain.path()), events));
        if (run == 0 &&
            rowsDigest(databaseIn(program.path())) != rowsDigest(databaseIn(plain.path())))
            fail("the baseline did not store the rows the import stored");
    }
    if (scale == 4) {
        QTemporaryDir alone;
        prepareFolder(alone.path(), exports.path());
        figures.memory = memoryOfChild({alone.path()});
    }
    DataFolder::setOverride(QString());
    figures.import = median(imports);
    figures.baseline = median(baselines);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], PeakMemoryOption) == 0)
        return printMemoryAround([&] { importFolder(QString::fromLocal8Bit(argv[2])); });
    if (argc == 2 && qstrcmp(argv[1], "--import-once") == 0) {
        QTemporaryDir exports, program;
        ExportFixture::write(exports.path(), {LifetimeEvents, GamesPerEvent, FramesPerGame});
        prepareFolder(program.path(), exports.path());
        std::printf("import ms: %.1f\n", importFolder(program.path()));
        DataFolder::setOverride(QString());
        QTemporaryDir plain;
        prepareFolder(plain.path());
        std::printf("C ms: %.1f\n", timeBaseline(databaseIn(plain.path()), LifetimeEvents));
        DataFolder::setOverride(QString());
        return 0;
    }
    const Figures once = measure(1);
    const Figures four = measure(4);

    std::printf(
        "Handheld import with the database check, beside prepared inserts of the same rows in one "
        "transaction\nplus the check's corrections as set-based SQL, through SQLite's C API "
        "(medians of %d runs;\na lifetime is %d events, %d games, %d frames)\n\n",
        Runs, LifetimeEvents, LifetimeEvents * GamesPerEvent,
        LifetimeEvents * GamesPerEvent * FramesPerGame);
    std::printf("%-10s %12s %12s %8s\n", "lifetimes", "import ms", "C ms", "ratio");
    for (const auto& [scale, f] : {std::pair{1, once}, std::pair{4, four}})
        std::printf("%-10d %12.1f %12.1f %8.2f\n", scale, f.import, f.baseline,
                    f.import / f.baseline);
    std::printf("\ngrowth from 1 to 4 lifetimes: import %.2fx, C %.2fx\n",
                four.import / once.import, four.baseline / once.baseline);
    std::printf(
        "import peak MiB at 4 lifetimes: %.1f (a process of its own importing once; it held %.1f "
        "MiB before the import)\n",
        four.memory.peakMiB, four.memory.beforeMiB);
    return 0;
}
