// How fast the data layer stores and reads frames, on a database of 150,000 frames:
// rows inserted one at a time through the recordset, each committed on its own, and one
// game's frames read by key.
#include <benchmark/benchmark.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

namespace {

constexpr int Events = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;  // 5,000 x 3 x 10 = 150,000 frames

const QString FrameColumns = QStringLiteral(
    "fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, fldBallUsed, fldFootPos, fldLaneTgt, "
    "fldFirstBallRes, fldSecondBallRes, fldFillBallRes, fldLineScore, fldComment, fldHHRecordID");

// Fills a fresh database once for every benchmark: events, their games and 150,000 frames.
class Storage {
public:
    Storage() {
        QSqlDatabase db = Database::connection();
        db.transaction();
        QSqlQuery ev(db), gm(db), fr(db);
        ev.prepare(
            QStringLiteral("INSERT INTO tblEventInfo (fldEventName, fldDateBowled, "
                           "fldEventType, fldNumGames) VALUES (?, '2006-03-14', "
                           "'LEAGUE', 3)"));
        gm.prepare(
            QStringLiteral("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, "
                           "fldGameScore, fldScoreType) VALUES (?, ?, 180, 'P')"));
        fr.prepare(QStringLiteral("INSERT INTO tblFrameInfo (%1) VALUES (?, ?, ?, 17, 'Hammer', "
                                  "'20', '10', '2-4-10', '/', '', '7/', '', 'NONE')")
                       .arg(FrameColumns));
        for (int e = 1; e <= Events; ++e) {
            ev.addBindValue(QStringLiteral("League %1").arg(e));
            ev.exec();
            const qint64 session = ev.lastInsertId().toLongLong();
            for (int g = 1; g <= GamesPerEvent; ++g) {
                gm.addBindValue(session);
                gm.addBindValue(g);
                gm.exec();
                for (int f = 1; f <= FramesPerGame; ++f) {
                    fr.addBindValue(session);
                    fr.addBindValue(g);
                    fr.addBindValue(f);
                    fr.exec();
                }
            }
        }
        db.commit();
    }

private:
    ScratchDatabase db_{QStringLiteral("bench.sqlite")};
};

Storage& storage() {
    static Storage s;
    return s;
}

// One frame saved as the frame screen saves it: the frame's row looked up by key, not found,
// added, every field set, and stored by its own Update.
void BM_InsertFrameCommittedAlone(benchmark::State& state) {
    storage();
    // New games of a new event, carried on across runs so that every frame is a new row.
    static qint32 session = Events + 1;
    static int game = 1;
    static int frame = 0;
    for (auto _ : state) {
        if (++frame > FramesPerGame) {
            frame = 1;
            ++game;
        }
        Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                                    "fldGameNum = ? AND fldFrameNum = ?"),
                     {session, game, frame});
        if (rs.eof())
            rs.addNew();
        rs.setField(QStringLiteral("fldSessionNum"), session);
        rs.setField(QStringLiteral("fldGameNum"), game);
        rs.setField(QStringLiteral("fldFrameNum"), frame);
        rs.setField(QStringLiteral("fldLaneBowled"), 17.0);
        rs.setField(QStringLiteral("fldBallUsed"), QStringLiteral("Hammer"));
        rs.setField(QStringLiteral("fldFootPos"), QStringLiteral("20"));
        rs.setField(QStringLiteral("fldLaneTgt"), QStringLiteral("10"));
        rs.setField(QStringLiteral("fldFirstBallRes"), QStringLiteral("2-4-10"));
        rs.setField(QStringLiteral("fldSecondBallRes"), QStringLiteral("/"));
        rs.setField(QStringLiteral("fldFillBallRes"), QString(""));
        rs.setField(QStringLiteral("fldLineScore"), QStringLiteral("7/"));
        rs.setField(QStringLiteral("fldComment"), QString(""));
        rs.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
        rs.update();
        benchmark::DoNotOptimize(rs.field(QStringLiteral("fldFrameKey")));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertFrameCommittedAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Rows added one after the other through one open recordset, each stored by its own Update.
void BM_AddNewUpdateCommittedAlone(benchmark::State& state) {
    storage();
    Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldFrameKey = 0"));
    static int n = 0;
    for (auto _ : state) {
        rs.addNew();
        rs.setField(QStringLiteral("fldSessionNum"), Events + 2);
        rs.setField(QStringLiteral("fldGameNum"), 1 + n / FramesPerGame);
        rs.setField(QStringLiteral("fldFrameNum"), 1 + n % FramesPerGame);
        rs.setField(QStringLiteral("fldFirstBallRes"), QStringLiteral("X"));
        rs.setField(QStringLiteral("fldLineScore"), QStringLiteral("X"));
        rs.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
        rs.update();
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddNewUpdateCommittedAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One game's ten frames read by key in frame order, every field of every row touched.
void BM_ReadOneGamesFramesByKey(benchmark::State& state) {
    storage();
    quint32 seed = 12345;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        const qint32 session = qint32(1 + (seed >> 8) % Events);
        const int game = int(1 + (seed >> 4) % GamesPerEvent);
        Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                                    "fldGameNum = ? ORDER BY fldFrameNum"),
                     {session, game});
        int frames = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            benchmark::DoNotOptimize(rs.field(QStringLiteral("fldFirstBallRes")));
            benchmark::DoNotOptimize(rs.field(QStringLiteral("fldLineScore")));
            ++frames;
        }
        if (frames != FramesPerGame)
            state.SkipWithError("a game did not have ten frames");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadOneGamesFramesByKey)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] {
        std::fprintf(stderr, "Filling a database of %d frames...\n",
                     Events * GamesPerEvent * FramesPerGame);
        storage();
    });
}
