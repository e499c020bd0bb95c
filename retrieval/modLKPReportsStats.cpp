// The statistics passes of the report writer. They walk the events of the event query, their
// games and frames, and fill the accumulators; only the scoring-mode summary is written here,
// right after its count.

#include <optional>

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Regional.h"
#include "retrieval/modLKPReportsInternal.h"

namespace {

// The key is bound, so one prepared statement serves every event and every game; the passes
// read only the fields they count, each query running on the index of its key.
const QString GamesOfEvent = QStringLiteral(
    "SELECT fldGameNum, fldGameScore, fldScoreType FROM tblGameInfo WHERE fldSessionNum = ? "
    "ORDER BY fldGameNum");
const QString FramesOfGame = QStringLiteral(
    "SELECT fldFrameNum, fldFirstBallRes, fldSecondBallRes, fldFillBallRes, fldLineScore FROM "
    "tblFrameInfo WHERE fldSessionNum = ? AND fldGameNum = ? ORDER BY fldFrameNum");

const QString Strike = QStringLiteral("X");
const QString Spare = QStringLiteral("/");

QVariant fieldOf(const Recordset& rs, const char* name) {
    return rs.field(QLatin1String(name));
}

// A value that is read as text: Null is an error.
QString textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        throw AppError::invalidUseOfNull();
    return v.toString();
}

QString textOf(const Recordset& rs, const char* name) {
    return textOf(fieldOf(rs, name));
}

// A ball result as stored; nothing for Null, which compares neither equal nor unequal.
using Ball = std::optional<QString>;

Ball ballOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

Ball ballOf(const Recordset& rs, const char* name) {
    return ballOf(fieldOf(rs, name));
}

// The fields of a frame that the passes read.
struct FrameFields {
    QVariant frameNum, first, second, fill, marks;
};

bool is(const Ball& b, const QString& text) {
    return b && *b == text;
}
bool isNot(const Ball& b, const QString& text) {
    return b && *b != text;
}
bool leavesPins(const Ball& b) {
    return b && !b->isEmpty() && *b != Strike && *b != Spare;
}

// Mark n (from 1) of a frame's line-score marks, a null character past their end.
QChar markOf(const QString& marks, int n) {
    return n <= marks.size() ? marks[n - 1] : QChar();
}
// The value of a mark: a digit's value, else 0.
int markValue(const QString& marks, int n) {
    const QChar m = markOf(marks, n);
    return (m >= u'0' && m <= u'9') ? m.unicode() - u'0' : 0;
}
// A mark as text, empty past the end of the marks.
QString markText(const QString& marks, int n) {
    return n <= marks.size() ? QString(marks[n - 1]) : QString();
}

// The balls of a frame as the counts read them. A frame with no ball result at all was kept
// by line score: its marks stand for the balls ("X" a strike, "/" a spare, a digit pins left
// standing), so that a bowler who records by line score is counted too.
struct FrameBalls {
    Ball F, S, B;
    Ball M;
    bool fromMarks = false;
};

FrameBalls ballsOf(const FrameFields& frame) {
    FrameBalls fb{ballOf(frame.first), ballOf(frame.second), ballOf(frame.fill),
                  ballOf(frame.marks)};
    auto empty = [](const Ball& b) { return !b || b->isEmpty(); };
    if (empty(fb.F) && empty(fb.S) && empty(fb.B) && fb.M) {
        fb.F = markText(*fb.M, 1);
        fb.S = markText(*fb.M, 2);
        fb.B = markText(*fb.M, 3);
        fb.fromMarks = true;
    }
    return fb;
}

// The cases of a tenth frame, tested in this order; the first that holds counts.
enum class Tenth {
    ThreeStrikes,
    TwoStrikesOpenFill,
    StrikeThenSpare,
    SpareThenStrike,
    SpareOpenFill,
    Open,
    StrikeThenOpen,  // X72: a strike, then two balls that leave pins
    Nothing,         // unfinished, or a value missing
};

Tenth classifyTenth(const FrameBalls& fb) {
    const Ball& F = fb.F;
    const Ball& S = fb.S;
    const Ball& B = fb.B;
    if (is(fb.M, QStringLiteral("XXX")))
        return Tenth::ThreeStrikes;
    if (is(F, Strike) && is(S, Strike) && isNot(B, Strike))
        return Tenth::TwoStrikesOpenFill;
    if (is(F, Strike) && isNot(S, Strike) && is(B, Spare))
        return Tenth::StrikeThenSpare;
    if (isNot(F, Strike) && is(S, Spare) && is(B, Strike))
        return Tenth::SpareThenStrike;
    if (isNot(F, Strike) && is(S, Spare) && isNot(B, Strike))
        return Tenth::SpareOpenFill;
    if (isNot(F, Strike) && isNot(S, Strike) && isNot(S, Spare) && isNot(B, Strike) &&
        isNot(B, Spare))
        return Tenth::Open;
    if (is(F, Strike) && leavesPins(S) && leavesPins(B))
        return Tenth::StrikeThenOpen;
    return Tenth::Nothing;
}

bool isTenthFrame(const FrameFields& frame) {
    return Conv::toDouble(frame.frameNum) >= 10;
}

// Whole count per game, halves to even; 0 without games.
qint32 perGame(qint32 count, qint32 games) {
    return games == 0 ? 0 : Conv::toLong(double(count) / games);
}

double percentOf(qint32 part, qint32 whole) {
    return whole > 0 ? Conv::roundAway(double(part) / whole * 100.0, 1) : 0.0;
}

void openGames(qint32 eventKey) {
    RptGameRs.open(GamesOfEvent, {eventKey});
}

// The position of a field in the open set, looked up once per query rather than per row.
int positionOf(const Recordset& rs, const QString& name) {
    const int position = int(rs.fieldNames().indexOf(name));
    if (position < 0)
        throw AppError(3265, QStringLiteral("Item cannot be found in the collection "
                                            "corresponding to the requested name or ordinal."));
    return position;
}

// Calls onFrame for every frame of a game, in frame order.
template <class OnFrame>
void forEachFrame(qint32 eventKey, qint16 gameNum, OnFrame&& onFrame) {
    static const QString names[] = {
        QStringLiteral("fldFrameNum"), QStringLiteral("fldFirstBallRes"),
        QStringLiteral("fldSecondBallRes"), QStringLiteral("fldFillBallRes"),
        QStringLiteral("fldLineScore")};
    RptFrameRs.open(FramesOfGame, {eventKey, gameNum});
    int at[5];
    for (int i = 0; i < 5; ++i)
        at[i] = positionOf(RptFrameRs, names[i]);
    const int rows = RptFrameRs.recordCount();
    for (int r = 0; r < rows; ++r)
        onFrame(FrameFields{RptFrameRs.valueAt(r, at[0]), RptFrameRs.valueAt(r, at[1]),
                            RptFrameRs.valueAt(r, at[2]), RptFrameRs.valueAt(r, at[3]),
                            RptFrameRs.valueAt(r, at[4])});
    RptFrameRs.close();
}

// Whether a walk must meet the events in the order the event query returns them.
enum class EventOrder { Any, Query };

// Calls onGame for every game of every event the event query selects, games in game-number
// order. A key-only select may be read from the handheld-id index and come back in that
// index's order; a walk whose result depends on the order (the spare table keeps the order its
// leaves were first met) runs the query as written.
template <class OnGame>
void forEachGame(EventOrder order, OnGame&& onGame) {
    if (order == EventOrder::Query)
        RptEventRs.open(RptSQL.text, RptSQL.params);
    else
        openEventQuery(QStringLiteral("fldSessionNum"));
    for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext()) {
        const qint32 eventKey = Conv::toLong(fieldOf(RptEventRs, "fldSessionNum"));
        openGames(eventKey);
        for (RptGameRs.moveFirst(); !RptGameRs.eof(); RptGameRs.moveNext())
            onGame(eventKey);
        RptGameRs.close();
    }
    RptEventRs.close();
}

// Strike, spare and open-frame counts of one frame.
void countStrikesAndSpares(ReportAccumulators& acc, const FrameFields& frame) {
    const FrameBalls fb = ballsOf(frame);
    if (!isTenthFrame(frame)) {
        addCount(acc.StrikeChances);
        if (is(fb.F, Strike)) {
            addCount(acc.Strikes);
        } else {
            addCount(acc.SpareChances);
            addCount(is(fb.S, Spare) ? acc.Spares : acc.OpenFrames);
        }
        return;
    }
    // Strike chances, strikes, spare chances, spares, open frames.
    struct Counts {
        int chances, strikes, spareChances, spares, opens;
    };
    Counts c{0, 0, 0, 0, 0};
    switch (classifyTenth(fb)) {
        case Tenth::ThreeStrikes:
            c = {3, 3, 0, 0, 0};
            break;
        case Tenth::TwoStrikesOpenFill:
            c = {3, 2, 0, 0, 0};
            break;
        case Tenth::StrikeThenSpare:
        case Tenth::SpareThenStrike:
            c = {2, 1, 1, 1, 0};
            break;
        case Tenth::SpareOpenFill:
            c = {2, 0, 1, 1, 0};
            break;
        case Tenth::Open:
            c = {1, 0, 1, 0, 1};
            break;
        case Tenth::StrikeThenOpen:
            c = {2, 1, 1, 0, 1};
            break;
        case Tenth::Nothing:
            break;
    }
    addCount(acc.StrikeChances, c.chances);
    addCount(acc.Strikes, c.strikes);
    addCount(acc.SpareChances, c.spareChances);
    addCount(acc.Spares, c.spares);
    addCount(acc.OpenFrames, c.opens);
}

// Which score range holds a game score (1 to 14), or 0 for none.
int scoreRange(qint16 score) {
    if (score < 100)
        return 1;
    if (score <= 279)
        return 2 + (score - 100) / 20;
    if (score <= 297)
        return 11;
    if (score <= 300)
        return 12 + (score - 298);
    return 0;
}

}  // namespace

bool Get_Sc_Mode(ReportAccumulators& acc) {
    return reportStep("Get_Sc_Mode", [&] {
        forEachGame(EventOrder::Any, [&](qint32) {
            const Ball type = ballOf(RptGameRs, "fldScoreType");
            if (is(type, QStringLiteral("P")))
                addCount(acc.PinfallGames);
            else if (is(type, QStringLiteral("L")))
                addCount(acc.LineScoreGames);
            else
                addCount(acc.ScoreOnlyGames);
        });
        RptFileNum.writeLine(
            QStringLiteral("\r\nScoring Mode Summary: \r\nPinfall Mode: ") +
            QString::number(acc.PinfallGames) + QStringLiteral(" games,   Line Score: ") +
            QString::number(acc.LineScoreGames) + QStringLiteral(" games,   Game Score only: ") +
            QString::number(acc.ScoreOnlyGames) + QStringLiteral(" games."));
    });
}

bool Get_StSp_Stats(ReportAccumulators& acc) {
    return reportStep("Get_StSp_Stats", [&] {
        forEachGame(EventOrder::Any, [&](qint32 eventKey) {
            forEachFrame(eventKey, Conv::toInteger(fieldOf(RptGameRs, "fldGameNum")),
                         [&](const FrameFields& frame) { countStrikesAndSpares(acc, frame); });
        });
        acc.StrikePct = percentOf(acc.Strikes, acc.StrikeChances);
        acc.SparePct = percentOf(acc.Spares, acc.SpareChances);
        acc.OpenPct = percentOf(acc.OpenFrames, acc.SpareChances);
        qint32 games = 0;
        addCount(games, acc.PinfallGames);
        addCount(games, acc.LineScoreGames);
        acc.StrikesPerGame = perGame(acc.Strikes, games);
        acc.SparesPerGame = perGame(acc.Spares, games);
        acc.OpensPerGame = perGame(acc.OpenFrames, games);
    });
}

bool Build_Sp_Sum(ReportAccumulators& acc) {
    return reportStep("Build_Sp_Sum", [&] {
        qint32 firstBalls = 0;
        qint32 firstBallPins = 0;
        qint32 attempts = 0;
        qint32 conversions = 0;
        auto spareAttempt = [&](const QString& leave, bool converted) {
            if (!Add_Spare_Matrix(acc, leave, converted))
                throw ReportEnded{};
        };
        forEachGame(EventOrder::Query, [&](qint32 eventKey) {
            const QString scoreType = textOf(RptGameRs, "fldScoreType");
            const qint16 gameNum = Conv::toInteger(fieldOf(RptGameRs, "fldGameNum"));
            const bool pinfall = scoreType == QLatin1String("P");
            if (!pinfall && scoreType != QLatin1String("L"))
                return;
            forEachFrame(eventKey, gameNum, [&](const FrameFields& frame) {
                const QString marks = textOf(frame.marks);
                const QString first = textOf(frame.first);
                const FrameBalls fb = ballsOf(frame);
                if (!isTenthFrame(frame)) {
                    addCount(firstBalls);
                    if (is(fb.F, Strike)) {
                        addCount(firstBallPins, 10);
                        return;
                    }
                    addCount(firstBallPins, markValue(marks, 1));
                    const bool converted = markOf(marks, 2) == u'/';
                    if (markOf(marks, 1) == u'9') {
                        addCount(attempts);
                        if (converted)
                            addCount(conversions);
                    }
                    if (pinfall)
                        spareAttempt(first, converted);
                    return;
                }
                int balls = 0;
                int pins = 0;
                std::optional<std::pair<QString, bool>> leave;
                switch (classifyTenth(fb)) {
                    case Tenth::ThreeStrikes:
                        balls = 3;
                        pins = 30;
                        break;
                    case Tenth::TwoStrikesOpenFill:
                        balls = 3;
                        pins = 20 + markValue(marks, 3);
                        break;
                    case Tenth::StrikeThenSpare:
                        balls = 2;
                        pins = 10 + markValue(marks, 2);
                        leave = {fb.fromMarks ? QString() : fb.S.value_or(QString()), true};
                        break;
                    case Tenth::SpareThenStrike:
                        balls = 2;
                        pins = 10 + markValue(marks, 1);
                        leave = {first, true};
                        break;
                    case Tenth::SpareOpenFill:
                        balls = 2;
                        pins = markValue(marks, 1) + markValue(marks, 3);
                        leave = {first, true};
                        break;
                    case Tenth::Open:
                        balls = 1;
                        pins = markValue(marks, 1);
                        leave = {first, false};
                        break;
                    case Tenth::StrikeThenOpen:
                        balls = 2;
                        pins = 10 + markValue(marks, 2);
                        leave = {fb.fromMarks ? QString() : fb.S.value_or(QString()), false};
                        break;
                    case Tenth::Nothing:
                        break;
                }
                addCount(firstBalls, balls);
                addCount(firstBallPins, pins);
                if (pinfall && leave)
                    spareAttempt(leave->first, leave->second);
            });
        });
        acc.FirstBalls = firstBalls;
        acc.FirstBallPins = firstBallPins;
        acc.SinglePinAttempts = attempts;
        acc.SinglePinConversions = conversions;
        qint32 games = 0;
        addCount(games, acc.PinfallGames);
        addCount(games, acc.LineScoreGames);
        acc.SinglePinPerGame = perGame(attempts, games);
        acc.FirstBallAvg =
            firstBalls == 0 ? 0 : Conv::toInteger(double(firstBallPins) / firstBalls);
        acc.SinglePinPct = percentOf(conversions, attempts);
        Calc_Spare_Matrix(acc);
    });
}

bool Add_Spare_Matrix(ReportAccumulators& acc, const QString& Leave, bool Converted) {
    return reportStep("Add_Spare_Matrix", [&] {
        const auto found = acc.SpareMatrixRowOf.constFind(Leave);
        if (found != acc.SpareMatrixRowOf.constEnd()) {
            SpareMatrixRow& row = acc.SpareMatrix[*found];
            addCount(row.attempts);
            if (Converted)
                addCount(row.conversions);
            return;
        }
        // Rows are numbered in 16 bits.
        Conv::toInteger(double(acc.SpareMatrixRows) + 1);
        SpareMatrixRow row;
        row.leave = Leave;
        row.attempts = 1;
        row.conversions = Converted ? 1 : 0;
        acc.SpareMatrix.append(row);
        acc.SpareMatrixRowOf.insert(Leave, acc.SpareMatrixRows);
        acc.SpareMatrixRows += 1;
    });
}

void Calc_Spare_Matrix(ReportAccumulators& acc) {
    const qint16 rows = Conv::toInteger(double(acc.SpareMatrixRows));
    for (int r = 0; r < rows; ++r) {
        SpareMatrixRow& row = acc.SpareMatrix[r];
        row.percentage =
            row.attempts == 0
                ? QVariant(0)
                : QVariant(Regional::formatNumber(double(row.conversions) / row.attempts * 100, 2));
        row.perGame =
            acc.PinfallGames == 0
                ? QVariant(0)
                : QVariant(Regional::formatNumber(double(row.attempts) / acc.PinfallGames, 1));
    }
}

bool Build_Sum_Matrix(ReportAccumulators& acc) {
    return reportStep("Build_Sum_Matrix", [&] {
        acc.MaxGames = 0;
        openEventQuery(QStringLiteral("fldNumGames"));
        for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext()) {
            const QVariant declared = fieldOf(RptEventRs, "fldNumGames");
            if (declared.isValid() && !declared.isNull() && declared.toLongLong() > acc.MaxGames)
                acc.MaxGames = Conv::toLong(declared);
        }
        RptEventRs.close();

        if (acc.MaxGames > 0) {
            acc.SeriesByGames = QVector<SeriesRow>(acc.MaxGames + 1);
            for (qint32 n = 1; n <= acc.MaxGames; ++n)
                acc.SeriesByGames[n].lowSeries = n * 300 + 1;  // one more than a perfect series
        }
        acc.HighGame = 0;
        acc.LowGame = 301;
        acc.ScoreRanges.fill(0);

        openEventQuery(QStringLiteral("fldSessionNum, fldDateBowled, fldNumGames, fldSeriesTot"));
        for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext()) {
            const qint32 total = Conv::toLong(fieldOf(RptEventRs, "fldSeriesTot"));
            const qint16 n = Conv::toInteger(fieldOf(RptEventRs, "fldNumGames"));
            const qint32 eventKey = Conv::toLong(fieldOf(RptEventRs, "fldSessionNum"));
            const QVariant bowled = fieldOf(RptEventRs, "fldDateBowled");
            if (!bowled.isValid() || bowled.isNull())
                throw AppError::invalidUseOfNull();
            const QDate d = bowled.toDate();
            // An event declaring no games has no series row; its games still count below.
            if (n >= 1) {
                SeriesRow& row = acc.SeriesByGames[n];
                if (total > row.highSeries) {
                    row.highSeries = total;
                    row.highSeriesDate = d;
                }
                if (total < row.lowSeries) {
                    row.lowSeries = total;
                    row.lowSeriesDate = d;
                }
            }
            openGames(eventKey);
            for (RptGameRs.moveFirst(); !RptGameRs.eof(); RptGameRs.moveNext()) {
                const qint16 s = Conv::toInteger(fieldOf(RptGameRs, "fldGameScore"));
                if (s > acc.HighGame) {
                    acc.HighGame = s;
                    acc.HighGameDate = d;
                }
                if (s < acc.LowGame) {
                    acc.LowGame = s;
                    acc.LowGameDate = d;
                }
                if (const int range = scoreRange(s))
                    addCount(acc.ScoreRanges[range]);
            }
            RptGameRs.close();
        }
        RptEventRs.close();
    });
}
