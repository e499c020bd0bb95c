// The bodies of the two reports and their two closing sections. They format what the passes
// counted; they read the database again only for what they list.

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Regional.h"
#include "retrieval/modLKPReportsInternal.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar Tab = QLatin1Char('\t');

QString hyphens(int count) {
    return QString(count, QLatin1Char('-'));
}

QString blanks(int count) {
    // A negative count gives an empty string, so a spare-table leave longer than its 24-character
    // column is printed without padding instead of failing.
    return QString(qMax(0, count), QLatin1Char(' '));
}

QString num(qint64 value) {
    return QString::number(value);
}

// Formatted by reportText: a Null field gives nothing, a number gives a plain decimal and a date
// gives the short-date form, so a missing value leaves an empty spot in the line.
QString fieldText(const Recordset& rs, const char* name) {
    return reportText(rs.field(QLatin1String(name)));
}

// A field read as a number: Null is an error.
double numberOf(const Recordset& rs, const char* name) {
    return Conv::toDouble(rs.field(QLatin1String(name)));
}

// A field read as text: Null is an error.
QString requiredText(const Recordset& rs, const char* name) {
    const QVariant v = rs.field(QLatin1String(name));
    if (!v.isValid() || v.isNull())
        throw AppError::invalidUseOfNull();
    return v.toString();
}

void write(const QString& text) {
    // Every report line goes to the one shared report file, so the order of the write calls across
    // all steps is the order of the file.
    RptFileNum.writeLine(text);
}

// One game of the event report: its block, its line score and, in "Full", its frames.
void writeGame(const QString& ReportType, qint32 SessionNum) {
    // Reads the current row of RptGameRs. Write_Event positions that recordset before each call,
    // and this function never moves it.
    const Recordset& game = RptGameRs;
    const double gameNum = numberOf(game, "fldGameNum");
    write(CRLF + QStringLiteral("Game ") + Conv::numText(gameNum) +
          QStringLiteral("   Game Score: ") + fieldText(game, "fldGameScore") +
          QStringLiteral("   Lane Pair: ") + fieldText(game, "fldLanePair") +
          QStringLiteral("   Starting Lane: ") + fieldText(game, "fldStartLane") + CRLF +
          QStringLiteral("Lane Condition: ") + fieldText(game, "fldLaneCond") + CRLF +
          QStringLiteral("Comment: ") + fieldText(game, "fldComment"));

    const QVariant type = game.field(QStringLiteral("fldScoreType"));
    // A Null score type reads as empty text, so it falls into the score-only branch, just as the
    // scoring-mode count treats it.
    const QString scoreType = type.isNull() ? QString() : type.toString();
    if (scoreType != QLatin1String("P") && scoreType != QLatin1String("L")) {
        write(QStringLiteral("Game score only was recorded. No frames recorded for this game."));
        return;
    }

    // The frames are looked up by the event's SessionNum and this game's number. The game number
    // must convert through Conv::toInteger, so a Null or out-of-range value raises inside the
    // step.
    RptFrameRs.open(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                                   "fldGameNum = ? ORDER BY fldFrameNum"),
                    {SessionNum, Conv::toInteger(gameNum)});
    // A pinfall or line-score game with no stored frames prints no line-score block at all.
    if (RptFrameRs.recordCount() == 0) {
        RptFrameRs.close();
        return;
    }
    QString row;
    // A tab goes before every frame except the one numbered 1. For example, frames 1 to 3 marked
    // "X", "9/" and "72" give "X\t9/\t72", which lines up under the header's columns. If frame 1
    // is missing, the row starts with a tab.
    for (RptFrameRs.moveFirst(); !RptFrameRs.eof(); RptFrameRs.moveNext()) {
        if (numberOf(RptFrameRs, "fldFrameNum") != 1)
            row += Tab;
        row += fieldText(RptFrameRs, "fldLineScore");
    }
    write(CRLF + QStringLiteral("Line Score:") + CRLF + hyphens(11) + CRLF +
          QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10") + CRLF + row + CRLF);

    // Only "Full" lists the frames one by one; "Summary" ends the game at its line score.
    if (ReportType == QLatin1String("Full")) {
        write(QStringLiteral("Frame Summary") + CRLF + hyphens(13));
        // moveFirst rewinds the same frame recordset, so each frame is read twice: once for the
        // line score and once here.
        for (RptFrameRs.moveFirst(); !RptFrameRs.eof(); RptFrameRs.moveNext()) {
            const Recordset& frame = RptFrameRs;
            const double frameNum = numberOf(frame, "fldFrameNum");
            write(QStringLiteral("Frame ") + Conv::numText(frameNum) +
                  QStringLiteral("   Lane Bowled: ") + fieldText(frame, "fldLaneBowled"));
            write(QStringLiteral("Ball Used: ") + fieldText(frame, "fldBallUsed"));
            write(QStringLiteral("Foot Position: ") + fieldText(frame, "fldFootPos") +
                  QStringLiteral("   Lane Target: ") + fieldText(frame, "fldLaneTgt"));
            QString balls = QStringLiteral("First Ball: ") + fieldText(frame, "fldFirstBallRes") +
                            QStringLiteral("   Second Ball: ") +
                            fieldText(frame, "fldSecondBallRes");
            // The fill ball is printed only for frame 10 and any higher number.
            if (frameNum >= 10)
                balls += QStringLiteral("   Fill Ball: ") + fieldText(frame, "fldFillBallRes");
            write(balls);
            write(QStringLiteral("Comment: ") + fieldText(frame, "fldComment") + CRLF +
                  hyphens(20));
        }
    }
    // The frame recordset is closed so the next game's open starts fresh.
    RptFrameRs.close();
}

// The event listing of the statistical report, one entry per event in date order. The entry
// is built in `entry`, which keeps its capacity from one event to the next.
void writeEventEntry(const QString& TypeFilter, QString& entry) {
    const Recordset& event = RptEventRs;
    // The type is read for every entry, whatever the filter.
    const QString type = requiredText(event, "fldEventType");
    // A Null event type raises here before any part of the entry is written, even when the filter
    // would not print the type.
    entry.clear();
    entry += QLatin1String("Event: ");
    entry += fieldText(event, "fldEventName");
    entry += Tab;
    entry += Tab;
    entry += QLatin1String("Date Bowled: ");
    entry += fieldText(event, "fldDateBowled");
    entry += CRLF;
    // Only the "All Events" listing adds the type line; every other filter leaves it out.
    if (TypeFilter == QLatin1String("All Events")) {
        entry += QLatin1String("Event Type: ");
        entry += type;
        entry += CRLF;
    }
    entry += QLatin1String("Games Bowled: ");
    entry += fieldText(event, "fldNumGames");
    entry += Tab;
    entry += Tab;
    entry += QLatin1String("Pinfall: ");
    entry += fieldText(event, "fldSeriesTot");
    entry += Tab;
    entry += QLatin1String("Event Average: ");
    entry += fieldText(event, "fldSeriesAvg");
    entry += CRLF;
    entry += QLatin1String("Comment: ");
    entry += fieldText(event, "fldComment");
    entry += CRLF;
    write(entry);
}

// Index n labels ScoreRanges[n], the counter scoreRange fills for that band. Entry 0 is never
// printed.
const char* const RangeLabels[15] = {"",
                                     "Games under 100: ",
                                     "100 - 119: ",
                                     "120 - 139: ",
                                     "140 - 159: ",
                                     "160 - 179: ",
                                     "180 - 199: ",
                                     "200 - 219: ",
                                     "220 - 239: ",
                                     "240 - 259: ",
                                     "260 - 279: ",
                                     "280 - 297: ",
                                     "298 Games: ",
                                     "299 Games: ",
                                     "300 Games: "};

}  // namespace

// For each event row the query returns, this prints its summary and then the games of SessionNum,
// each through writeGame. The games are found by the SessionNum argument, not by a field of the
// row.
bool Write_Event(const QString& ReportType, qint32 SessionNum, const QString& EventName,
                 const ReportAccumulators& acc) {
    Q_UNUSED(EventName);
    const bool ok = reportStep("Write_Event", [&] {
        RptEventRs.open(RptSQL.text, RptSQL.params);
        for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext()) {
            const Recordset& event = RptEventRs;
            const QVariant average = event.field(QStringLiteral("fldSeriesAvg"));
            // A Null average prints nothing. Any other value is formatted to two decimals in the
            // regional number format.
            const QString averageText =
                average.isNull() ? QString() : Regional::formatNumber(Conv::toDouble(average), 2);
            write(CRLF + QStringLiteral("Event Summary: ") + CRLF +
                  QStringLiteral("Games Bowled: ") + fieldText(event, "fldNumGames") +
                  QStringLiteral("   Pinfall: ") + fieldText(event, "fldSeriesTot") +
                  QStringLiteral("   Event Average: ") + averageText);
            write(QStringLiteral("Event Comments: ") + fieldText(event, "fldComment"));
            RptGameRs.open(QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ? "
                                          "ORDER BY fldGameNum"),
                           {SessionNum});
            // The "Game Summary:" heading appears only when the event has at least one game.
            if (RptGameRs.recordCount() > 0) {
                write(CRLF + QStringLiteral("Game Summary:"));
                for (RptGameRs.moveFirst(); !RptGameRs.eof(); RptGameRs.moveNext())
                    writeGame(ReportType, SessionNum);
            }
            RptGameRs.close();
        }
        RptEventRs.close();
    });
    // && stops at the first failed step, so a failed body writes neither closing section, and a
    // failed spare summary skips the spare table.
    return ok && Print_Spare_Summary(acc) && Print_Spare_Matrix(acc);
}

bool Write_Stats(const QString& TypeFilter, const ReportAccumulators& acc) {
    const bool ok = reportStep("Write_Stats", [&] {
        // The ORDER BY is appended to the shared query text and stays on RptSQL after this step
        // returns.
        RptSQL.text += QStringLiteral(" ORDER BY fldDateBowled");
        // The listing's fields only: a long listing holds no field it does not print.
        RptEventRs.open(eventQuerySelecting(QStringLiteral(
                            "fldEventName, fldDateBowled, fldEventType, fldNumGames, "
                            "fldSeriesTot, fldSeriesAvg, fldComment")),
                        RptSQL.params);
        // An empty selection skips the totals and the listing, but the game statistics and series
        // sections below are still written from the accumulators.
        if (RptEventRs.recordCount() > 0) {
            qint32 gamesTotal = 0;
            qint32 pinfallTotal = 0;
            for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext()) {
                // Each total goes through addCount, so a sum past the 32-bit range raises the
                // overflow error and ends the step.
                addCount(gamesTotal, Conv::toLong(RptEventRs.field("fldNumGames")));
                addCount(pinfallTotal, Conv::toLong(RptEventRs.field("fldSeriesTot")));
            }
            const double average =
                gamesTotal == 0 ? 0.0 : Conv::roundAway(double(pinfallTotal) / gamesTotal, 2);
            write(CRLF + QStringLiteral("Event Summary") + CRLF + hyphens(13));
            write(QStringLiteral("Total Games: ") + num(gamesTotal) + Tab + Tab +
                  QStringLiteral("Total Pinfall: ") + num(pinfallTotal) + Tab +
                  QStringLiteral("Average: ") + Conv::numText(average));
            write(CRLF + QStringLiteral("Event Listing (") + num(RptEventRs.recordCount()) +
                  QStringLiteral(" events found):"));
            write(hyphens(59));
            QString entry;
            // The recordset was already walked for the totals, so moveFirst rewinds it for the
            // listing.
            for (RptEventRs.moveFirst(); !RptEventRs.eof(); RptEventRs.moveNext())
                writeEventEntry(TypeFilter, entry);
        }
        RptEventRs.close();

        write(QStringLiteral("Game Statistics") + CRLF + hyphens(15));
        // Bands 1 to 14 are printed in order; counter 0 is skipped.
        for (int range = 1; range <= 14; ++range)
            write(QLatin1String(RangeLabels[range]) + num(acc.ScoreRanges[range]));
        // When no game was counted, the high game stays 0 and the low game stays 301, as the
        // accumulators start.
        write(CRLF + QStringLiteral("High Game: ") + num(acc.HighGame) + Tab +
              QStringLiteral("Date Bowled: ") + Regional::shortDate(acc.HighGameDate));
        write(QStringLiteral("Low Game: ") + num(acc.LowGame) + Tab +
              QStringLiteral("Date Bowled: ") + Regional::shortDate(acc.LowGameDate));
        write(CRLF + QStringLiteral("Series Summary") + CRLF + hyphens(14));
        // SeriesByGames holds rows 0 to MaxGames only when MaxGames is at least 1, and MaxGames 0
        // runs no iteration. Rows filled in for a game count no event declared keep highSeries -1
        // and are skipped. For example, events of 3 and 5 games print rows 3 and 5 only.
        for (qint32 n = 1; n <= acc.MaxGames; ++n) {
            const SeriesRow& row = acc.SeriesByGames[n];
            if (row.highSeries <= -1)
                continue;
            write(QStringLiteral("High Series (") + num(n) + QStringLiteral(" games): ") +
                  num(row.highSeries));
            write(QStringLiteral("Date Bowled: ") + Regional::shortDate(row.highSeriesDate));
            write(QStringLiteral("Low Series (") + num(n) + QStringLiteral(" games): ") +
                  num(row.lowSeries));
            write(QStringLiteral("Date Bowled: ") + Regional::shortDate(row.lowSeriesDate));
        }
    });
    return ok && Print_Spare_Summary(acc) && Print_Spare_Matrix(acc);
}

// Prints only figures already derived in the accumulators; nothing is read from the database here.
bool Print_Spare_Summary(const ReportAccumulators& acc) {
    return reportStep("Print_Spare_Summary", [&] {
        write(CRLF + QStringLiteral("Strike / Spare Summary Statistics") + CRLF + hyphens(33));
        // The two game counts come from the scoring-mode count, so the heading states the games
        // behind these figures. Score-only games are not in it.
        write(QStringLiteral("(Based on ") + num(acc.PinfallGames) +
              QStringLiteral(" games recorded in 'Pinfall' mode, ") + num(acc.LineScoreGames) +
              QStringLiteral(" games recorded in 'Line Score' mode)"));
        // Percentages are printed through Conv::numText with a literal "%". The per-game figures
        // are whole numbers.
        write(CRLF + QStringLiteral("Strikes: ") + num(acc.Strikes) + Tab +
              QStringLiteral("Strike Percentage: ") + Conv::numText(acc.StrikePct) +
              QStringLiteral("%") + Tab + QStringLiteral("Avg / Game: ") + num(acc.StrikesPerGame));
        write(CRLF + QStringLiteral("Spares: ") + num(acc.Spares) + Tab +
              QStringLiteral("Spare Percentage: ") + Conv::numText(acc.SparePct) +
              QStringLiteral("%") + Tab + Tab + QStringLiteral("Avg / Game: ") +
              num(acc.SparesPerGame));
        write(CRLF + QStringLiteral("Open Frames: ") + num(acc.OpenFrames) + Tab +
              QStringLiteral("Avg / Game: ") + num(acc.OpensPerGame));
        write(CRLF + QStringLiteral("Single Pin Spares") + CRLF + hyphens(17));
        write(QStringLiteral("Attempts: ") + num(acc.SinglePinAttempts) + Tab + Tab +
              QStringLiteral("Conversions: ") + num(acc.SinglePinConversions) + Tab +
              QStringLiteral("Percentage: ") + Conv::numText(acc.SinglePinPct) +
              QStringLiteral("%") + Tab + QStringLiteral("Avg / game: ") +
              num(acc.SinglePinPerGame));
        write(CRLF + QStringLiteral("First Ball Average: ") + num(acc.FirstBallAvg));
    });
}

bool Print_Spare_Matrix(const ReportAccumulators& acc) {
    return reportStep("Print_Spare_Matrix", [&] {
        write(CRLF + QStringLiteral("Spare Statistics (based on ") + num(acc.PinfallGames) +
              QStringLiteral(" games in 'Pinfall' mode):"));
        write(hyphens(75));
        // The first header row is mostly blanks and tabs, so that only "Conversion" shows, above
        // the Percentage column.
        write(CRLF + blanks(5) + QStringLiteral("\t\t\t") + blanks(8) + Tab + blanks(11) + Tab +
              QStringLiteral("Conversion"));
        write(QStringLiteral("Spare\t\t\tAttempts\tConversions\tPercentage\tAvg / Game"));
        write(hyphens(5) + QStringLiteral("\t\t\t") + hyphens(8) + Tab + hyphens(11) + Tab +
              hyphens(10) + Tab + hyphens(10));
        // The row count passes through Conv::toInteger, the same 16-bit limit Add_Spare_Matrix
        // checks when it adds a row.
        const qint16 rows = Conv::toInteger(double(acc.SpareMatrixRows));
        for (int r = 0; r < rows; ++r) {
            const SpareMatrixRow& row = acc.SpareMatrix[r];
            const QString attempts = num(row.attempts);
            const QString conversions = num(row.conversions);
            // Each column is padded to a fixed width by blanks. For example, leave "7" with 12
            // attempts and 9 conversions gives "7", 23 blanks, a space, "12", a space, 14 blanks,
            // a space, "9", a space and 14 blanks, then the percentage. The percentage and
            // per-game columns hold either text or the number 0, and reportText prints both kinds.
            write(row.leave + blanks(24 - int(row.leave.size())) + QLatin1Char(' ') + attempts +
                  QLatin1Char(' ') + blanks(16 - int(attempts.size())) + QLatin1Char(' ') +
                  conversions + QLatin1Char(' ') + blanks(15 - int(conversions.size())) +
                  reportText(row.percentage) + QStringLiteral("%") + Tab + reportText(row.perGame));
        }
    });
}
