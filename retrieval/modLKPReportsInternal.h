#pragma once
// What the steps of the report writer share: the event query, the module's recordsets and open
// report file, and the statistics of one report, which the driver owns and hands to each step.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "platform/Recordset.h"
#include "platform/TextFile.h"
#include "platform/TextHash.h"

// The event query: its SELECT text and the values bound to its "?" placeholders in order.
struct ReportQuery {
    QString text;
    QVariantList params;
};

// One leave of the spare table. Columns 4 and 5 hold a text, or the number 0 when there was
// nothing to divide by; the table prints the two kinds alike.
struct SpareMatrixRow {
    QString leave;            // column 1: the first-ball result as stored
    qint32 attempts = 0;      // column 2
    qint32 conversions = 0;   // column 3
    QVariant percentage = 0;  // column 4
    QVariant perGame = 0;     // column 5
};

// The series records of one declared number of games.
struct SeriesRow {
    qint32 highSeries = -1;  // -1 while no selected event declares this many games
    QDate highSeriesDate;
    qint32 lowSeries = 0;
    QDate lowSeriesDate;
};

// The statistics of one report, zero when the driver creates them. Each keeps the width the
// report's layout gives it.
struct ReportAccumulators {
    qint32 PinfallGames = 0;
    qint32 LineScoreGames = 0;
    qint32 ScoreOnlyGames = 0;

    qint32 StrikeChances = 0;
    qint32 Strikes = 0;
    qint32 StrikesPerGame = 0;
    double StrikePct = 0;
    qint32 SpareChances = 0;
    qint32 Spares = 0;
    qint32 SparesPerGame = 0;
    double SparePct = 0;
    qint32 OpenFrames = 0;
    qint32 OpensPerGame = 0;
    double OpenPct = 0;

    qint16 FirstBallAvg = 0;
    // The counts behind FirstBallAvg: balls thrown at a full rack, and the pins they felled.
    qint32 FirstBalls = 0;
    qint32 FirstBallPins = 0;
    qint32 SinglePinAttempts = 0;
    qint32 SinglePinConversions = 0;
    qint32 SinglePinPerGame = 0;
    double SinglePinPct = 0;
    // Rows 1 to SpareMatrixRows at positions 0 to SpareMatrixRows - 1, in the order their leave
    // was first met.
    QVector<SpareMatrixRow> SpareMatrix;
    qint32 SpareMatrixRows = 0;
    // Where each leave's row stands, so that a long report does not search the table per frame.
    QHash<TextKey, qint32> SpareMatrixRowOf;

    // Counters 1 to 14 (position 0 unused).
    std::array<qint32, 15> ScoreRanges{};
    // Rows 0 to MaxGames; row 0 is never printed.
    QVector<SeriesRow> SeriesByGames;
    qint32 MaxGames = 0;
    qint16 HighGame = 0;
    qint16 LowGame = 301;
    QDate HighGameDate;
    QDate LowGameDate;
};

// Module state of the report writer.
extern Recordset RptEventRs;
extern Recordset RptGameRs;
extern Recordset RptFrameRs;
extern ReportQuery RptSQL;
extern qint32 RptEventCount;
// The open report file.
extern TextFile RptFileNum;

// The event query's text selecting only the given fields of each event (a step that needs
// the keys only does not read every field of every event).
QString eventQuerySelecting(const QString& fields);

// The clock that dates a report (tests fix it; an empty function restores the system clock).
void setReportClock(std::function<QDateTime()> clock);

// True for the two variants of the event report.
bool isEventReport(const QString& ReportType);

// Runs the body of one procedure of the report writer. A failure shows the common error box
// naming the procedure ("Module: LKP Reports, <procedure>."), closes the report file and
// releases the recordsets; the result is then false and the report ends.
bool reportStep(const char* procedure, const std::function<void()>& body);
// Closes the report file and releases the three recordsets.
void closeReport();
// Thrown inside a step when a procedure it called has already shown its box and ended the
// report, so that the step ends without a second box.
struct ReportEnded {};

// A failure whose box waits for its turn: the statistics passes share one walk before the
// first of them writes, so each failure is kept for the step that would have met it.
struct PendingFailure {
    const char* procedure = nullptr;  // whose module line the box shows
    std::exception_ptr error;
};
// Inside a catch block: the failure being handled, as a failure of `procedure` unless it is
// one kept already for a procedure that `procedure` called.
PendingFailure pendingFailure(const char* procedure);
// Runs the body of a procedure whose failure must wait: it is raised as a PendingFailure
// naming the procedure.
template <class Body>
void pendingStep(const char* procedure, Body&& body) {
    try {
        body();
    } catch (...) {
        throw pendingFailure(procedure);
    }
}
// Inside the step of `procedure`: raises a kept failure as the step would have met it. A
// failure of a procedure it called shows that procedure's box and ends this step without one.
void raisePending(const PendingFailure& failure, const char* procedure);

// One walk over the events the event query selects, their games and their frames, shared by
// the statistics passes one report needs, so that each row is read once: each pass counts
// into the accumulators as the rows come. A pass that fails counts no more, and its failure
// waits for its procedure, which reports it in the driver's order; the walk itself never
// fails. The rows are read by ReportRows.
class StatsWalk {
public:
    enum Pass : unsigned {
        ScoringModes = 1,      // Get_Sc_Mode
        StrikesAndSpares = 2,  // Get_StSp_Stats
        SpareLeaves = 4,       // Build_Sp_Sum
        GameRecords = 8,       // Build_Sum_Matrix
    };
    static constexpr unsigned EventReport = ScoringModes | StrikesAndSpares | SpareLeaves;
    static constexpr unsigned StatisticalReport = EventReport | GameRecords;

    StatsWalk(ReportAccumulators& acc, unsigned passes);
    ~StatsWalk();
    StatsWalk(const StatsWalk&) = delete;
    StatsWalk& operator=(const StatsWalk&) = delete;

    // Inside the step of the pass's procedure: walks the rows the first time, then raises
    // the failure that stopped the pass, if any (see raisePending).
    void require(Pass pass);

private:
    struct Passes;
    void walk();
    std::unique_ptr<Passes> passes_;
    bool walked_ = false;
};

// The text of a field value in a report line: Null as nothing, numbers as plain decimals,
// dates in the short-date form.
QString reportText(const QVariant& value);
// Adds to a 32-bit counter, raising the overflow error past its range.
void addCount(qint32& counter, qint64 amount = 1);

// Steps of the driver, in the order it runs them; each is false when it failed.
bool Form_SQL(const QString& ReportType, const QString& TypeFilter, qint32 SessionNum,
              const QDate& DateFrom, const QDate& DateTo, const QString& EventName);
bool Open_DB();
bool Write_Header(const QString& ReportType, const QString& TypeFilter, const QDate& RptDate,
                  const QTime& RptTime, const QString& EventName, const QDate& DateFrom,
                  const QDate& DateTo);
// The statistics steps count in the walk they are given; without one, each walks for itself.
bool Get_Sc_Mode(ReportAccumulators& acc, StatsWalk& walk);
bool Get_Sc_Mode(ReportAccumulators& acc);
bool Get_StSp_Stats(ReportAccumulators& acc, StatsWalk& walk);
bool Get_StSp_Stats(ReportAccumulators& acc);
bool Build_Sp_Sum(ReportAccumulators& acc, StatsWalk& walk);
bool Build_Sp_Sum(ReportAccumulators& acc);
// Records one attempt at a leave. Runs inside the walk: a failure is raised as its pending
// failure, which Build_Sp_Sum reports.
void Add_Spare_Matrix(ReportAccumulators& acc, const QString& Leave, bool Converted);
// Fills columns 4 and 5 of every row; errors reach the caller's handler.
void Calc_Spare_Matrix(ReportAccumulators& acc);
bool Build_Sum_Matrix(ReportAccumulators& acc, StatsWalk& walk);
bool Build_Sum_Matrix(ReportAccumulators& acc);
bool Write_Event(const QString& ReportType, qint32 SessionNum, const QString& EventName,
                 const ReportAccumulators& acc);
bool Write_Stats(const QString& TypeFilter, const ReportAccumulators& acc);
bool Print_Spare_Summary(const ReportAccumulators& acc);
bool Print_Spare_Matrix(const ReportAccumulators& acc);
// Copies the closed report into the handheld synchronisation folder. Raises AppError when the
// copy fails; the driver's handler reports it.
void Copy_Report_To_PDA(const QString& FileName);
