// How long the statistical report "All Events" takes over a season of 5,000 events, 15,000
// games and 150,000 frames, beside one pass of plain SQL that reads the same rows.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BenchSupport.h"
#include "ReportFixture.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "retrieval/modLKPReports.h"

namespace {

constexpr int Events = 5000;
constexpr int GamesPerEvent = 3;  // 15,000 games of ten frames: 150,000 frames

// No box is expected; one that shows is a failed report.
class NoDialogs : public QuietDialogs {
public:
    int messageBox(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "Unexpected box: %s\n%s\n", qPrintable(request.title),
                     qPrintable(request.text));
        ++boxes;
        return MsgAnswer::OK;
    }
    bool startEditor(const QString&) override { return false; }
    int boxes = 0;
};

class Season {
public:
    Season() : previous_(setDialogs(&dialogs)) {
        ReportFixture::fillSeason(Events, GamesPerEvent, 2006);
    }
    ~Season() { setDialogs(previous_); }
    QString reportPath() const { return db_.filePath(QStringLiteral("report.txt")); }
    NoDialogs dialogs;

private:
    DialogService* previous_;
    ScratchDatabase db_{QStringLiteral("bench.sqlite")};
};

Season& season() {
    static Season s;
    return s;
}

void BM_StatisticalReportAllEvents(benchmark::State& state) {
    Season& s = season();
    for (auto _ : state) {
        if (!Write_Report(QStringLiteral("Statistics"), QStringLiteral("All Events"), QString(), 0,
                          QDate(), QDate(), s.reportPath(), false))
            state.SkipWithError("the report failed");
    }
    if (s.dialogs.boxes > 0)
        state.SkipWithError("a box was shown");
}
BENCHMARK(BM_StatisticalReportAllEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows read once each with plain queries: every event, game and frame, with the
// fields the report reads.
void BM_PlainSqlOverTheSameRows(benchmark::State& state) {
    season();
    const QString queries[] = {
        QStringLiteral("SELECT fldSessionNum, fldEventName, fldDateBowled, fldEventType, "
                       "fldNumGames, fldSeriesTot, fldSeriesAvg, fldComment FROM tblEventInfo"),
        QStringLiteral("SELECT fldSessionNum, fldGameNum, fldGameScore, fldScoreType FROM "
                       "tblGameInfo"),
        QStringLiteral("SELECT fldSessionNum, fldGameNum, fldFrameNum, fldFirstBallRes, "
                       "fldSecondBallRes, fldFillBallRes, fldLineScore FROM tblFrameInfo"),
    };
    for (auto _ : state) {
        qint64 rows = 0;
        for (const QString& text : queries) {
            Statement q(text);
            const int columns = q.columnCount();
            while (q.step()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.columnValue(c));
                ++rows;
            }
        }
        if (rows != Events + Events * GamesPerEvent * 11)
            state.SkipWithError("the rows are not the season's");
    }
}
BENCHMARK(BM_PlainSqlOverTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the report's shape: the frames of every game read by one indexed query per
// game, with plain prepared statements and nothing counted. The report does this twice.
void BM_OneFrameQueryPerGame(benchmark::State& state) {
    season();
    for (auto _ : state) {
        Statement q(QStringLiteral(
            "SELECT fldFrameNum, fldFirstBallRes, fldSecondBallRes, fldFillBallRes, "
            "fldLineScore FROM tblFrameInfo WHERE fldSessionNum = ? AND fldGameNum = ? ORDER BY "
            "fldFrameNum"));
        qint64 rows = 0;
        for (int e = 1; e <= Events; ++e) {
            for (int g = 1; g <= GamesPerEvent; ++g) {
                q.bind(1, e);
                q.bind(2, g);
                while (q.step()) {
                    for (int c = 0; c < 5; ++c)
                        benchmark::DoNotOptimize(q.columnValue(c));
                    ++rows;
                }
            }
        }
        if (rows != Events * GamesPerEvent * 10)
            state.SkipWithError("the frames are not the season's");
    }
}
BENCHMARK(BM_OneFrameQueryPerGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] {
        std::fprintf(stderr, "Filling a season of %d events, %d games and %d frames...\n", Events,
                     Events * GamesPerEvent, Events * GamesPerEvent * 10);
        season();
    });
}
