// The statistics passes of the report writer. One walk over the events of the event query,
// their games and frames feeds every pass a report needs; each pass counts into the
// accumulators what it reads, and its procedure then derives its figures and reports the
// failure that stopped it. Only the scoring-mode summary is written here, right after its count.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Regional.h"
#include "retrieval/ReportRows.h"
#include "retrieval/modLKPReportsInternal.h"

namespace {

// A value that is read as text: Null is an error.
QString textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        throw AppError::invalidUseOfNull();
    return v.toString();
}

// A ball result as stored, in UTF-8; nothing for Null, which compares neither equal nor
// unequal. Compared as bytes, as the texts they stand for compare.
using Ball = std::optional<QByteArrayView>;

QByteArrayView textOf(const Ball& b) {
    if (!b)
        throw AppError::invalidUseOfNull();
    return *b;
}

bool is(const Ball& b, QByteArrayView text) {
    return b && *b == text;
}
bool isNot(const Ball& b, QByteArrayView text) {
    return b && *b != text;
}
bool leavesPins(const Ball& b) {
    return b && !b->isEmpty() && *b != "X" && *b != "/";
}

bool isAscii(QByteArrayView text) {
    for (char c : text)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}
// Mark n (from 1) of a frame's line-score marks, counted in UTF-16 units; a null character
// past their end.
char16_t markOf(QByteArrayView marks, int n) {
    if (isAscii(marks))
        return n <= marks.size() ? char16_t(marks[n - 1]) : u'\0';
    const QString wide = QString::fromUtf8(marks);
    return n <= wide.size() ? wide[n - 1].unicode() : u'\0';
}
// The value of a mark: a digit's value, else 0.
int markValue(QByteArrayView marks, int n) {
    const char16_t m = markOf(marks, n);
    return (m >= u'0' && m <= u'9') ? m - u'0' : 0;
}
// A mark as a ball, empty past the end of the marks. A mark past the ASCII range is never
// empty, "X" or "/", which is all a ball made of marks is asked.
Ball markBall(QByteArrayView marks, int n) {
    static constexpr auto Ascii = [] {
        std::array<char, 128> units{};
        for (int i = 0; i < 128; ++i)
            units[size_t(i)] = char(i);
        return units;
    }();
    if (isAscii(marks))
        return n <= marks.size() ? marks.sliced(n - 1, 1) : QByteArrayView("", 0);
    const QString wide = QString::fromUtf8(marks);
    if (n > wide.size())
        return QByteArrayView("", 0);
    const char16_t m = wide[n - 1].unicode();
    return m < 0x80 ? QByteArrayView(Ascii.data() + m, 1) : QByteArrayView("\x80", 1);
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
    FrameBalls fb{frame.first, frame.second, frame.fill, frame.marks};
    auto empty = [](const Ball& b) { return !b || b->isEmpty(); };
    if (empty(fb.F) && empty(fb.S) && empty(fb.B) && fb.M) {
        fb.F = markBall(*fb.M, 1);
        fb.S = markBall(*fb.M, 2);
        fb.B = markBall(*fb.M, 3);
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
    const QByteArrayView Strike("X");
    const QByteArrayView Spare("/");
    if (is(fb.M, "XXX"))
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
    return (frame.wholeNum ? double(frame.num) : Conv::toDouble(frame.otherNum)) >= 10;
}

// Whole count per game, halves to even; 0 without games.
qint32 perGame(qint32 count, qint32 games) {
    return games == 0 ? 0 : Conv::toLong(double(count) / games);
}

double percentOf(qint32 part, qint32 whole) {
    return whole > 0 ? Conv::roundAway(double(part) / whole * 100.0, 1) : 0.0;
}

// Strike, spare and open-frame counts of one frame.
void countStrikesAndSpares(ReportAccumulators& acc, const FrameFields& frame) {
    const FrameBalls fb = ballsOf(frame);
    if (!isTenthFrame(frame)) {
        addCount(acc.StrikeChances);
        if (is(fb.F, "X")) {
            addCount(acc.Strikes);
        } else {
            addCount(acc.SpareChances);
            addCount(is(fb.S, "/") ? acc.Spares : acc.OpenFrames);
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

// What one pass counts of the rows the walk reads. Its first failure stops its counting and
// is kept for its procedure.
class WalkPass {
public:
    explicit WalkPass(const char* procedure) : procedure_(procedure) {}
    virtual ~WalkPass() = default;

    // Before the first row.
    virtual void start() {}
    virtual void event(const EventFields&) {}
    // True when the pass counts the frames of this game.
    virtual bool game(const GameFields&) { return false; }
    virtual void frame(const FrameFields&) {}
    // After the last row.
    virtual void finish() {}

    // Runs one of the above unless the pass has failed.
    template <class Step>
    void count(Step&& step) {
        if (failure_.error)
            return;
        try {
            step();
        } catch (...) {
            fail();
        }
    }
    // Inside a catch block: the failure being handled stops the pass, unless it failed before.
    void fail() {
        if (!failure_.error)
            failure_ = pendingFailure(procedure_);
    }
    bool failed() const { return bool(failure_.error); }
    const PendingFailure& failure() const { return failure_; }
    const char* procedure() const { return procedure_; }

    // Whether the pass counts the frames of the game being walked.
    bool countsFrames = false;

private:
    const char* procedure_;
    PendingFailure failure_;
};

// Get_Sc_Mode: the games by score type.
class ScoringModesPass : public WalkPass {
public:
    explicit ScoringModesPass(ReportAccumulators& acc) : WalkPass("Get_Sc_Mode"), acc_(acc) {}
    bool game(const GameFields& game) override {
        // Null reads as no text.
        const QString type = game.scoreType.toString();
        if (type == QLatin1String("P"))
            addCount(acc_.PinfallGames);
        else if (type == QLatin1String("L"))
            addCount(acc_.LineScoreGames);
        else
            addCount(acc_.ScoreOnlyGames);
        return false;
    }

private:
    ReportAccumulators& acc_;
};

// Get_StSp_Stats: strikes, spares and open frames in the frames of every game, whatever its
// score type.
class StrikesAndSparesPass : public WalkPass {
public:
    explicit StrikesAndSparesPass(ReportAccumulators& acc)
        : WalkPass("Get_StSp_Stats"), acc_(acc) {}
    bool game(const GameFields& game) override {
        Conv::toInteger(game.gameNum);  // the frames are found by the game's number
        return true;
    }
    void frame(const FrameFields& frame) override { countStrikesAndSpares(acc_, frame); }

private:
    ReportAccumulators& acc_;
};

// Build_Sp_Sum: first balls, single pins and the spare table, in the frames of pinfall and
// line-score games; the spare table takes pinfall games only.
class SpareLeavesPass : public WalkPass {
public:
    explicit SpareLeavesPass(ReportAccumulators& acc) : WalkPass("Build_Sp_Sum"), acc_(acc) {}
    bool game(const GameFields& game) override {
        const QString scoreType = textOf(game.scoreType);
        Conv::toInteger(game.gameNum);
        pinfall_ = scoreType == QLatin1String("P");
        return pinfall_ || scoreType == QLatin1String("L");
    }
    void frame(const FrameFields& frame) override {
        const QByteArrayView marks = textOf(frame.marks);
        const QByteArrayView first = textOf(frame.first);
        const FrameBalls fb = ballsOf(frame);
        if (isTenthFrame(frame))
            tenthFrame(fb, marks, first);
        else
            frameOneToNine(fb, marks, first);
    }
    void finish() override {
        acc_.FirstBalls = firstBalls_;
        acc_.FirstBallPins = firstBallPins_;
        acc_.SinglePinAttempts = attempts_;
        acc_.SinglePinConversions = conversions_;
    }

private:
    void frameOneToNine(const FrameBalls& fb, QByteArrayView marks, QByteArrayView first) {
        addCount(firstBalls_);
        if (is(fb.F, "X")) {
            addCount(firstBallPins_, 10);
            return;
        }
        addCount(firstBallPins_, markValue(marks, 1));
        const bool converted = markOf(marks, 2) == u'/';
        if (markOf(marks, 1) == u'9') {
            addCount(attempts_);
            if (converted)
                addCount(conversions_);
        }
        if (pinfall_)
            addLeave(first, converted);
    }

    void tenthFrame(const FrameBalls& fb, QByteArrayView marks, QByteArrayView first) {
        int balls = 0;
        int pins = 0;
        std::optional<std::pair<QByteArrayView, bool>> leave;
        // A spare after a strike was made at the leave of the second ball.
        const QByteArrayView secondLeave =
            fb.fromMarks ? QByteArrayView("", 0) : fb.S.value_or(QByteArrayView("", 0));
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
                leave = {secondLeave, true};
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
                leave = {secondLeave, false};
                break;
            case Tenth::Nothing:
                break;
        }
        addCount(firstBalls_, balls);
        addCount(firstBallPins_, pins);
        if (pinfall_ && leave)
            addLeave(leave->first, leave->second);
    }

    // Add_Spare_Matrix, its row found by the leave's UTF-8 bytes when met before: only a leave
    // not met yet is made a text to look up.
    void addLeave(QByteArrayView leave, bool converted) {
        const auto found = rowOf_.constFind(Utf8Key{leave});
        if (found != rowOf_.constEnd()) {
            pendingStep("Add_Spare_Matrix", [&] {
                SpareMatrixRow& row = acc_.SpareMatrix[*found];
                addCount(row.attempts);
                if (converted)
                    addCount(row.conversions);
            });
            return;
        }
        const QString text = QString::fromUtf8(leave);
        Add_Spare_Matrix(acc_, text, converted);
        leaves_.push_back(leave.toByteArray());
        rowOf_.insert(Utf8Key{leaves_.back()}, acc_.SpareMatrixRowOf.value(TextKey{text}));
    }

    // A key that views bytes kept in leaves_, whose data stays where it is.
    struct Utf8Key {
        QByteArrayView bytes;
        friend bool operator==(Utf8Key a, Utf8Key b) noexcept { return a.bytes == b.bytes; }
        friend size_t qHash(Utf8Key key, size_t seed) noexcept { return qHash(key.bytes, seed); }
    };

    ReportAccumulators& acc_;
    QHash<Utf8Key, qint32> rowOf_;
    std::vector<QByteArray> leaves_;
    bool pinfall_ = false;
    qint32 firstBalls_ = 0;
    qint32 firstBallPins_ = 0;
    qint32 attempts_ = 0;
    qint32 conversions_ = 0;
};

// Build_Sum_Matrix, its first pass: the largest number of games an event declares. Whatever
// the event, its failure comes before any of the second pass.
class MaxGamesPass : public WalkPass {
public:
    explicit MaxGamesPass(ReportAccumulators& acc) : WalkPass("Build_Sum_Matrix"), acc_(acc) {}
    void start() override { acc_.MaxGames = 0; }
    void event(const EventFields& event) override {
        const QVariant& declared = event.numGames;
        if (declared.isValid() && !declared.isNull() && declared.toLongLong() > acc_.MaxGames)
            acc_.MaxGames = Conv::toLong(declared);
    }

private:
    ReportAccumulators& acc_;
};

// Build_Sum_Matrix, its second pass: the series records of each declared number of games,
// the high and low game and the score ranges.
class GameRecordsPass : public WalkPass {
public:
    explicit GameRecordsPass(ReportAccumulators& acc) : WalkPass("Build_Sum_Matrix"), acc_(acc) {}
    void start() override {
        acc_.HighGame = 0;
        acc_.LowGame = 301;
        acc_.ScoreRanges.fill(0);
    }
    void event(const EventFields& event) override {
        const qint32 total = Conv::toLong(event.seriesTot);
        const qint16 n = Conv::toInteger(event.numGames);
        if (!event.dateBowled.isValid() || event.dateBowled.isNull())
            throw AppError::invalidUseOfNull();
        bowled_ = event.dateBowled.toDate();
        // An event declaring no games has no series row; its games still count below.
        if (n < 1)
            return;
        SeriesRow& row = seriesRow(n);
        if (total > row.highSeries) {
            row.highSeries = total;
            row.highSeriesDate = bowled_;
        }
        if (total < row.lowSeries) {
            row.lowSeries = total;
            row.lowSeriesDate = bowled_;
        }
    }
    bool game(const GameFields& game) override {
        const qint16 s = Conv::toInteger(game.gameScore);
        if (s > acc_.HighGame) {
            acc_.HighGame = s;
            acc_.HighGameDate = bowled_;
        }
        if (s < acc_.LowGame) {
            acc_.LowGame = s;
            acc_.LowGameDate = bowled_;
        }
        if (const int range = scoreRange(s))
            addCount(acc_.ScoreRanges[range]);
        return false;
    }
    // Rows 0 to MaxGames, as many as the first pass found: no event declares more.
    void finish() override {
        if (acc_.MaxGames < 1)
            return;
        seriesRow(acc_.MaxGames);
        acc_.SeriesByGames = series_;
    }

private:
    // Row n of the table, made with the rows before it when missing.
    SeriesRow& seriesRow(qint32 n) {
        for (qint32 m = qint32(series_.size()); m <= n; ++m) {
            series_.append(SeriesRow());
            series_.last().lowSeries = m * 300 + 1;  // one more than a perfect series
        }
        return series_[n];
    }

    ReportAccumulators& acc_;
    QVector<SeriesRow> series_;
    QDate bowled_;
};

}  // namespace

// The passes the walk may feed, in the order the driver reports them.
struct StatsWalk::Passes {
    explicit Passes(ReportAccumulators& acc)
        : scoringModes(acc),
          strikesAndSpares(acc),
          spareLeaves(acc),
          maxGames(acc),
          gameRecords(acc) {}

    // The pass objects of one pass of the driver.
    std::vector<WalkPass*> of(unsigned pass) {
        std::vector<WalkPass*> passes;
        if (pass & ScoringModes)
            passes.push_back(&scoringModes);
        if (pass & StrikesAndSpares)
            passes.push_back(&strikesAndSpares);
        if (pass & SpareLeaves)
            passes.push_back(&spareLeaves);
        if (pass & GameRecords) {
            passes.push_back(&maxGames);
            passes.push_back(&gameRecords);
        }
        return passes;
    }

    ScoringModesPass scoringModes;
    StrikesAndSparesPass strikesAndSpares;
    SpareLeavesPass spareLeaves;
    MaxGamesPass maxGames;
    GameRecordsPass gameRecords;
    std::vector<WalkPass*> walked;
};

StatsWalk::StatsWalk(ReportAccumulators& acc, unsigned passes)
    : passes_(std::make_unique<Passes>(acc)) {
    passes_->walked = passes_->of(passes);
}

StatsWalk::~StatsWalk() = default;

void StatsWalk::require(Pass pass) {
    if (!walked_) {
        walk();
        walked_ = true;
    }
    for (const WalkPass* p : passes_->of(pass))
        raisePending(p->failure(), p->procedure());
}

namespace {

bool anyCounting(const std::vector<WalkPass*>& passes) {
    return std::any_of(passes.begin(), passes.end(),
                       [](const WalkPass* p) { return !p->failed(); });
}

// A game's frames, for the passes that count them. A failure to read them stops only those.
void walkFrames(const std::vector<WalkPass*>& passes, ReportRows& rows, qint32 eventKey,
                const GameFields& game) {
    try {
        rows.openFrames(eventKey, Conv::toInteger(game.gameNum));
        FrameFields frame;
        while (rows.nextFrame(frame))
            for (WalkPass* p : passes)
                if (p->countsFrames)
                    p->count([&] { p->frame(frame); });
    } catch (...) {
        for (WalkPass* p : passes)
            if (p->countsFrames)
                p->fail();
    }
}

void walkGames(const std::vector<WalkPass*>& passes, ReportRows& rows, qint32 eventKey) {
    rows.openGames(eventKey);
    GameFields game;
    while (rows.nextGame(game)) {
        bool framesCounted = false;
        for (WalkPass* p : passes) {
            p->countsFrames = false;
            p->count([&] { p->countsFrames = p->game(game); });
            framesCounted = framesCounted || p->countsFrames;
        }
        if (framesCounted)
            walkFrames(passes, rows, eventKey, game);
    }
}

}  // namespace

void StatsWalk::walk() {
    const std::vector<WalkPass*>& passes = passes_->walked;
    for (WalkPass* p : passes)
        p->count([&] { p->start(); });
    ReportRows rows;
    try {
        rows.openEvents();
        EventFields event;
        while (anyCounting(passes) && rows.nextEvent(event)) {
            for (WalkPass* p : passes)
                p->count([&] { p->event(event); });
            walkGames(passes, rows, Conv::toLong(event.sessionNum));
        }
    } catch (...) {
        // Every pass reads the events and their games.
        for (WalkPass* p : passes)
            p->fail();
    }
    for (WalkPass* p : passes)
        p->count([&] { p->finish(); });
}

namespace {

// A step called on its own walks for itself.
bool walkingAlone(ReportAccumulators& acc, StatsWalk::Pass pass,
                  bool (*step)(ReportAccumulators&, StatsWalk&)) {
    StatsWalk walk(acc, pass);
    return step(acc, walk);
}

}  // namespace

bool Get_Sc_Mode(ReportAccumulators& acc, StatsWalk& walk) {
    return reportStep("Get_Sc_Mode", [&] {
        walk.require(StatsWalk::ScoringModes);
        RptFileNum.writeLine(
            QStringLiteral("\r\nScoring Mode Summary: \r\nPinfall Mode: ") +
            QString::number(acc.PinfallGames) + QStringLiteral(" games,   Line Score: ") +
            QString::number(acc.LineScoreGames) + QStringLiteral(" games,   Game Score only: ") +
            QString::number(acc.ScoreOnlyGames) + QStringLiteral(" games."));
    });
}

bool Get_Sc_Mode(ReportAccumulators& acc) {
    return walkingAlone(acc, StatsWalk::ScoringModes, Get_Sc_Mode);
}

bool Get_StSp_Stats(ReportAccumulators& acc, StatsWalk& walk) {
    return reportStep("Get_StSp_Stats", [&] {
        walk.require(StatsWalk::StrikesAndSpares);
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

bool Get_StSp_Stats(ReportAccumulators& acc) {
    return walkingAlone(acc, StatsWalk::StrikesAndSpares, Get_StSp_Stats);
}

bool Build_Sp_Sum(ReportAccumulators& acc, StatsWalk& walk) {
    return reportStep("Build_Sp_Sum", [&] {
        walk.require(StatsWalk::SpareLeaves);
        qint32 games = 0;
        addCount(games, acc.PinfallGames);
        addCount(games, acc.LineScoreGames);
        acc.SinglePinPerGame = perGame(acc.SinglePinAttempts, games);
        acc.FirstBallAvg =
            acc.FirstBalls == 0 ? 0 : Conv::toInteger(double(acc.FirstBallPins) / acc.FirstBalls);
        acc.SinglePinPct = percentOf(acc.SinglePinConversions, acc.SinglePinAttempts);
        Calc_Spare_Matrix(acc);
    });
}

bool Build_Sp_Sum(ReportAccumulators& acc) {
    return walkingAlone(acc, StatsWalk::SpareLeaves, Build_Sp_Sum);
}

void Add_Spare_Matrix(ReportAccumulators& acc, const QString& Leave, bool Converted) {
    pendingStep("Add_Spare_Matrix", [&] {
        const auto found = acc.SpareMatrixRowOf.constFind(TextKey{Leave});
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
        acc.SpareMatrixRowOf.insert(TextKey{Leave}, acc.SpareMatrixRows);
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

bool Build_Sum_Matrix(ReportAccumulators& /*acc*/, StatsWalk& walk) {
    return reportStep("Build_Sum_Matrix", [&] { walk.require(StatsWalk::GameRecords); });
}

bool Build_Sum_Matrix(ReportAccumulators& acc) {
    return walkingAlone(acc, StatsWalk::GameRecords, Build_Sum_Matrix);
}
