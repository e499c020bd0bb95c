// How fast the data layer stores and reads frames, on a database of 150,000 frames, beside the
// same work done straight through SQLite's C API on a copy of the file (same schema, same
// pragmas; the program's connection holds its own file exclusively): a frame saved as the frame
// screen saves it, committed alone, and one game's frames read by key (the C read reads every
// field of every row, as the recordset holds them; a second one only the two fields looked at).
// Ends with the ratios of the medians of the repetitions:
//   storage_bench --benchmark_repetitions=5 [--benchmark_enable_random_interleaving=true]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Statement.h"

namespace {

constexpr int Events = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;  // 5,000 x 3 x 10 = 150,000 frames

const QString FrameColumns = QStringLiteral(
    "fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, fldBallUsed, fldFootPos, fldLaneTgt, "
    "fldFirstBallRes, fldSecondBallRes, fldFillBallRes, fldLineScore, fldComment, fldHHRecordID");

// The frame screen's look-up of a frame, and of a game's frames, by key.
const char* const FrameByKey =
    "SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? AND fldGameNum = ? AND fldFrameNum = ?";
const char* const GameFrames =
    "SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? AND fldGameNum = ? ORDER BY fldFrameNum";

void fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// A connection of its own through the C API, set up as the program sets up its own.
class CConnection {
public:
    explicit CConnection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail(db_, "open");
        for (const char* pragma : {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL",
                                   "PRAGMA synchronous=FULL", "PRAGMA cache_size=-8000"})
            if (sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(db_, pragma);
        const QByteArray insert =
            QStringLiteral(
                "INSERT INTO tblFrameInfo (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?)")
                .arg(FrameColumns)
                .toUtf8();
        frameByKey_ = prepare(FrameByKey);
        insertFrame_ = prepare(insert.constData());
        gameFrames_ = prepare(GameFrames);
    }
    ~CConnection() {
        sqlite3_finalize(frameByKey_);
        sqlite3_finalize(insertFrame_);
        sqlite3_finalize(gameFrames_);
        sqlite3_close(db_);
    }
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // Moves every committed row into the file itself, as the program's reads start from below.
    void checkpoint() {
        if (sqlite3_exec(db_, "PRAGMA wal_checkpoint", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db_, "checkpoint");
    }

    // The same save: the frame looked up by its key, not found, stored with every field by its
    // own commit, and its key read back.
    sqlite3_int64 saveFrame(int session, int game, int frame) {
        sqlite3_bind_int(frameByKey_, 1, session);
        sqlite3_bind_int(frameByKey_, 2, game);
        sqlite3_bind_int(frameByKey_, 3, frame);
        const int found = sqlite3_step(frameByKey_);
        sqlite3_reset(frameByKey_);
        if (found != SQLITE_DONE)
            fail(db_, "the frame is there already");
        sqlite3_stmt* s = insertFrame_;
        sqlite3_bind_int(s, 1, session);
        sqlite3_bind_int(s, 2, game);
        sqlite3_bind_int(s, 3, frame);
        sqlite3_bind_int(s, 4, 17);
        const char* texts[] = {"Hammer", "20", "10", "2-4-10", "/", "", "7/", "", "NONE"};
        for (int i = 0; i < 9; ++i)
            sqlite3_bind_text(s, 5 + i, texts[i], -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(db_, "insert");
        sqlite3_reset(s);
        return sqlite3_last_insert_rowid(db_);
    }

    // The frames of one game in frame order, every field of every row read as the engine
    // holds it (a whole number, or a pointer to the text), as the recordset has them all; or
    // only the two fields the benchmark looks at.
    enum class Fields { All, TwoLookedAt };
    int readGame(int session, int game, Fields fields) {
        sqlite3_stmt* s = gameFrames_;
        sqlite3_bind_int(s, 1, session);
        sqlite3_bind_int(s, 2, game);
        const int columns = sqlite3_column_count(s);
        int frames = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (fields == Fields::All) {
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_type(s, c) == SQLITE_INTEGER) {
                        benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
                    } else {
                        benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(s, c));
                    }
                }
            } else {
                benchmark::DoNotOptimize(sqlite3_column_text(s, 8));   // fldFirstBallRes
                benchmark::DoNotOptimize(sqlite3_column_text(s, 11));  // fldLineScore
            }
            ++frames;
        }
        sqlite3_reset(s);
        return frames;
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(db_, sql);
        return s;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* frameByKey_ = nullptr;
    sqlite3_stmt* insertFrame_ = nullptr;
    sqlite3_stmt* gameFrames_ = nullptr;
};

// Fills a fresh database once for every benchmark: events, their games and 150,000 frames; then
// copies it for the C connection.
class Storage {
public:
    Storage() {
        fill();
        // Closing moves every row into the file itself, which is then copied whole.
        const QString program = Database::path();
        Database::close();
        const QString copy = db_.filePath(QStringLiteral("baseline.sqlite"));
        if (!QFile::copy(program, copy)) {
            std::fprintf(stderr, "the database could not be copied\n");
            std::exit(1);
        }
        Database::open(program);
        c_ = std::make_unique<CConnection>(copy);
    }
    CConnection& c() { return *c_; }

private:
    static void fill() {
        Database::Transaction all;
        Statement ev(
            QStringLiteral("INSERT INTO tblEventInfo (fldEventName, fldDateBowled, "
                           "fldEventType, fldNumGames) VALUES (?, '2006-03-14', 'LEAGUE', 3)"));
        Statement gm(
            QStringLiteral("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldGameScore, "
                           "fldScoreType) VALUES (?, ?, 180, 'P')"));
        Statement fr(QStringLiteral("INSERT INTO tblFrameInfo (%1) VALUES (?, ?, ?, 17, 'Hammer', "
                                    "'20', '10', '2-4-10', '/', '', '7/', '', 'NONE')")
                         .arg(FrameColumns));
        for (int e = 1; e <= Events; ++e) {
            const qint64 session = execOrExit(ev, {QStringLiteral("League %1").arg(e)});
            for (int g = 1; g <= GamesPerEvent; ++g) {
                execOrExit(gm, {session, g});
                for (int f = 1; f <= FramesPerGame; ++f)
                    execOrExit(fr, {session, g, f});
            }
        }
        all.commit();
    }

    ScratchDatabase db_{QStringLiteral("bench.sqlite")};
    std::unique_ptr<CConnection> c_;
};

Storage& storage() {
    static Storage s;
    return s;
}

// The next frame of new games of a new event, carried on across runs so that every frame
// saved is a new row.
struct NextFrame {
    int session = Events + 1;
    int game = 1;
    int frame = 0;
    void advance() {
        if (++frame > FramesPerGame) {
            frame = 1;
            ++game;
        }
    }
};

// One frame saved as the frame screen saves it: the frame's row looked up by key, not found,
// added, every field set, and stored by its own Update.
void BM_SaveFrameCommittedAlone(benchmark::State& state) {
    storage();
    static NextFrame next;
    for (auto _ : state) {
        next.advance();
        Recordset rs(QString::fromLatin1(FrameByKey), {next.session, next.game, next.frame});
        if (rs.eof())
            rs.addNew();
        rs.setField(QStringLiteral("fldSessionNum"), next.session);
        rs.setField(QStringLiteral("fldGameNum"), next.game);
        rs.setField(QStringLiteral("fldFrameNum"), next.frame);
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
BENCHMARK(BM_SaveFrameCommittedAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveFrameCommittedAlone_C(benchmark::State& state) {
    CConnection& c = storage().c();
    static NextFrame next;
    for (auto _ : state) {
        next.advance();
        benchmark::DoNotOptimize(c.saveFrame(next.session, next.game, next.frame));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveFrameCommittedAlone_C)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

// The game read next: the same sequence in every benchmark that reads games.
struct GameSequence {
    quint32 seed = 12345;
    std::pair<int, int> next() {
        seed = seed * 1103515245u + 12345u;
        return {int(1 + (seed >> 8) % Events), int(1 + (seed >> 4) % GamesPerEvent)};
    }
};

// One game's ten frames read by key in frame order, as the frame screen reads them (every field
// of every row into the recordset), two fields of every row looked at.
void BM_ReadOneGamesFramesByKey(benchmark::State& state) {
    storage();
    // Both files are read as they stand after the saves, with every row moved into the file.
    Database::execute(QStringLiteral("PRAGMA wal_checkpoint"));
    GameSequence games;
    for (auto _ : state) {
        const auto [session, game] = games.next();
        Recordset rs(QString::fromLatin1(GameFrames), {session, game});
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

void readGamesThroughC(benchmark::State& state, CConnection::Fields fields) {
    CConnection& c = storage().c();
    c.checkpoint();
    GameSequence games;
    for (auto _ : state) {
        const auto [session, game] = games.next();
        if (c.readGame(session, game, fields) != FramesPerGame)
            state.SkipWithError("a game did not have ten frames");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadOneGamesFramesByKey_C(benchmark::State& state) {
    readGamesThroughC(state, CConnection::Fields::All);
}
BENCHMARK(BM_ReadOneGamesFramesByKey_C)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadOneGamesFramesByKey_C2(benchmark::State& state) {
    readGamesThroughC(state, CConnection::Fields::TwoLookedAt);
}
BENCHMARK(BM_ReadOneGamesFramesByKey_C2)->Unit(benchmark::kMicrosecond)->UseRealTime();

void printRatio(const MedianReporter& r, const char* what, const std::string& name,
                const std::string& baselineName, const char* baseline, double aim) {
    const double program = r.median(name);
    const double c = r.median(baselineName);
    if (program <= 0 || c <= 0)
        return;
    std::printf("%s: %.1f us, %s %.1f us: %.2f times (aim: within %.1f; medians of %zu runs)\n",
                what, program * 1e6, baseline, c * 1e6, program / c, aim, r.repetitions(name));
}

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(
        argc, argv,
        [] {
            std::fprintf(stderr, "Filling a database of %d frames...\n",
                         Events * GamesPerEvent * FramesPerGame);
            storage();
        },
        [](const MedianReporter& r) {
            printRatio(r, "A frame saved and committed alone", "BM_SaveFrameCommittedAlone",
                       "BM_SaveFrameCommittedAlone_C", "the C save", 1.2);
            printRatio(r, "One game's frames read by key", "BM_ReadOneGamesFramesByKey",
                       "BM_ReadOneGamesFramesByKey_C", "the C read of every field", 1.5);
            printRatio(r, "One game's frames read by key", "BM_ReadOneGamesFramesByKey",
                       "BM_ReadOneGamesFramesByKey_C2", "the C read of the two fields looked at",
                       1.5);
        });
}
