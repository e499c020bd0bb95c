// Times the handheld import of 5,000 events, 15,000 games and 150,000 frames from generated
// export files, the database check at its end included, against inserting the same rows with
// plain SQL in one transaction (with and without the same check):
//   import_bench [--benchmark_...]
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchSupport.h"
#include "ExportFixture.h"
#include "handheld/SyncPDARun.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

constexpr int Events = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;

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

// A fresh data folder with an empty database and the export files in the work folder.
struct Scratch {
    ScratchDatabase dir;
    // `fullSync`: every commit waits for the disk, as with synchronous=FULL.
    Scratch(const QString& exports, bool fullSync) {
        if (fullSync)
            Database::execute(QStringLiteral("PRAGMA synchronous=FULL"));
        QDir().mkpath(SyncPDARun::workFolder());
        for (const char* name : {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"})
            QFile::copy(QDir(exports).filePath(QString::fromLatin1(name)),
                        QDir(SyncPDARun::workFolder()).filePath(QString::fromLatin1(name)));
        lkp.HHType = QStringLiteral("PPC");
        lkp.HHSyncDir = dir.path();
        Write_Config();
    }
};

qint64 count(const char* table) {
    Statement q(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    return q.step() ? q.columnInt64(0) : -1;
}

// The same rows as the import adds, every value bound to a prepared statement, in one
// transaction: what the import's database work would cost without its files, questions and logs.
void plainInsert() {
    Database::Transaction transaction;
    Statement event(QStringLiteral(
        "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldCenterName, "
        "fldCenterLoc, fldComment, fldNumGames, fldSeriesTot, fldSeriesAvg, fldHHRecordID, "
        "fldGmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    Statement game(QStringLiteral(
        "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldLanePair, fldLeftLane, "
        "fldRightLane, fldStartLane, fldGameScore, fldLaneCond, fldComment, fldScoreType, "
        "fldHHRecordID, fldBowlHand, fldFrmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "'N', 0)"));
    Statement frame(QStringLiteral(
        "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
        "fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, fldSecondBallRes, "
        "fldFillBallRes, fldLineScore, fldComment, fldHHRecordID) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)"));
    const QString empty = QStringLiteral("");
    int gameId = 0;
    int frameId = 0;
    for (int e = 1; e <= Events; ++e) {
        const qint64 key = execOrExit(
            event, {QStringLiteral("League night %1").arg(e),
                    QDate(2000, 1, 1).addDays(e).toString(Qt::ISODate), QStringLiteral("LEAGUE"),
                    QStringLiteral("Main Street Lanes"), QStringLiteral("Centerville"), empty, 3,
                    556, 185.33, ExportFixture::recordId(e)});
        for (int g = 1; g <= GamesPerEvent; ++g) {
            ++gameId;
            execOrExit(game, {key, g, QStringLiteral("15-16"), 15, 16, 15, 150 + gameId % 100,
                              QStringLiteral("Dry"), empty, QStringLiteral("P"),
                              ExportFixture::recordId(100000 + gameId)});
            for (int f = 1; f <= FramesPerGame; ++f) {
                ++frameId;
                execOrExit(
                    frame,
                    {key, g, f, 15 + f % 2, QStringLiteral("Blue Reactive"), QStringLiteral("20"),
                     QStringLiteral("10"), ExportFixture::firstBall(f), QStringLiteral("/"), empty,
                     QStringLiteral("7/"), empty, ExportFixture::recordId(1000000 + frameId)});
            }
        }
    }
    transaction.commit();
}

QString& exportsFolder() {
    static QString folder;
    return folder;
}

void rowCounters(benchmark::State& state) {
    state.counters["events"] = double(count("tblEventInfo"));
    state.counters["games"] = double(count("tblGameInfo"));
    state.counters["frames"] = double(count("tblFrameInfo"));
}

void BM_Import(benchmark::State& state) {
    SilentDialogs silent;
    DialogService* previous = setDialogs(&silent);
    NoScreen screen;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Scratch scratch(exportsFolder(), state.range(0) != 0);
            SyncPDARun run(screen);
            state.ResumeTiming();
            const auto outcome = run.run();
            state.PauseTiming();
            if (outcome != SyncPDARun::Outcome::Complete) {
                state.SkipWithError("the import did not complete");
                break;
            }
            rowCounters(state);
        }
        state.ResumeTiming();
    }
    setDialogs(previous);
}

void BM_PlainInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Scratch scratch(exportsFolder(), state.range(0) != 0);
            state.ResumeTiming();
            plainInsert();
            state.PauseTiming();
            rowCounters(state);
        }
        state.ResumeTiming();
    }
}

void BM_PlainInsertAndCheck(benchmark::State& state) {
    SilentDialogs silent;
    DialogService* previous = setDialogs(&silent);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Scratch scratch(exportsFolder(), state.range(0) != 0);
            state.ResumeTiming();
            plainInsert();
            DB_Check();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    setDialogs(previous);
}

// Argument 0: the database as it is set up now; 1: with synchronous=FULL.
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainInsertAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir exports;
    exportsFolder() = exports.path();
    ExportFixture::write(exports.path(), {Events, GamesPerEvent, FramesPerGame});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
