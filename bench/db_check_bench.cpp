// Times the database check on a generated database of 5,000 events, 15,000 games and 150,000
// frames holding a few hundred inconsistencies for the check to repair:
//   db_check_bench [--benchmark_...]
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "shell/modDBUtils.h"

namespace {

constexpr int Events = 5000;
constexpr int GamesPerEvent = 3;
constexpr int FramesPerGame = 10;

// Answers every box with OK and shows nothing.
class SilentDialogs : public DialogService {
public:
    int messageBox(const MessageBoxRequest&) override { return MsgAnswer::OK; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void showHelp(int) override {}
    bool startEditor(const QString&) override { return true; }
    void endProgram() override {}
};

struct Repairs {
    int eventCounts = 0;
    int scoreTypes = 0;
    int frameCounts = 0;
    int orphans = 0;
};

void exec(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "insert failed\n");
        std::exit(1);
    }
}

// Writes the database once; every run starts from a copy of it.
Repairs generate(const QString& path) {
    Repairs r;
    Database::open(path);
    {
        QSqlDatabase db = Database::connection();
        db.transaction();
        QSqlQuery event(db);
        event.prepare(QStringLiteral(
            "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldNumGames, "
            "fldGmsRecorded, fldSeriesTot, fldSeriesAvg, fldHHRecordID) VALUES (?, ?, ?, 3, ?, 0, "
            "0, "
            "'NONE')"));
        QSqlQuery game(db);
        game.prepare(QStringLiteral(
            "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldGameScore, fldScoreType, "
            "fldFrmsRecorded, fldHHRecordID, fldBowlHand) VALUES (?, ?, ?, ?, ?, 'NONE', 'N')"));
        QSqlQuery frame(db);
        frame.prepare(QStringLiteral(
            "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
            "fldFirstBallRes, fldSecondBallRes, fldLineScore, fldHHRecordID) "
            "VALUES (?, ?, ?, 7, ?, ?, ?, 'NONE')"));
        const QStringList types = {QStringLiteral("LEAGUE"), QStringLiteral("PRACTICE"),
                                   QStringLiteral("TOURNAMENT")};
        int gameCount = 0;
        for (int e = 1; e <= Events; ++e) {
            // Every 50th event as the import leaves it: no game count yet.
            const bool noCount = e % 50 == 0;
            r.eventCounts += noCount;
            exec(event, {QStringLiteral("League night %1").arg(e),
                         QDate(2000, 1, 1).addDays(e).toString(Qt::ISODate), types[e % 3],
                         noCount ? 0 : GamesPerEvent});
            const qint64 key = event.lastInsertId().toLongLong();
            for (int g = 1; g <= GamesPerEvent; ++g) {
                ++gameCount;
                const bool lineScore = gameCount % 200 == 0;  // stored as pinfall, frames say line
                const bool lowerCase = gameCount % 100 == 0;  // "p"
                const bool badFrames = gameCount % 150 == 0;  // a stale frame count
                r.scoreTypes += lineScore || lowerCase;
                r.frameCounts += badFrames;
                exec(game, {key, g, 150 + (gameCount % 100), lowerCase ? "p" : "P",
                            badFrames ? FramesPerGame - 1 : FramesPerGame});
                for (int f = 1; f <= FramesPerGame; ++f)
                    exec(frame, {key, g, f, lineScore ? "" : "7", lineScore ? "" : "/", "7/"});
            }
        }
        // Orphans of deleted events, spread through the table order.
        for (int i = 0; i < 60; ++i)
            exec(frame, {900000 + i, 1, 1, "X", "", "X"});
        for (int i = 0; i < 20; ++i)
            exec(game, {900000 + i, 1, 100, "P", 1});
        r.orphans = 80;
        db.commit();
    }
    Database::close();
    return r;
}

void BM_DB_Check(benchmark::State& state) {
    QTemporaryDir dir;
    DataFolder::setOverride(dir.path());
    const QString source = dir.filePath(QStringLiteral("source.sqlite"));
    const QString work = dir.filePath(QStringLiteral("Lanekeep_DB.sqlite"));
    const Repairs repairs = generate(source);
    SilentDialogs silent;
    DialogService* previous = setDialogs(&silent);
    for (auto _ : state) {
        state.PauseTiming();
        Database::close();
        QFile::remove(work);
        QFile::copy(source, work);
        Database::open(work);
        state.ResumeTiming();
        DB_Check();
    }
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
    state.counters["expectedOrphans"] = repairs.orphans;
    DataFolder::setOverride(QString());
    state.counters["expectedCorrections"] =
        repairs.eventCounts + repairs.scoreTypes + repairs.frameCounts;
}

BENCHMARK(BM_DB_Check)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
