/*
 * Lists the games a search found and writes a one-game text report: the report time, the event's
 * fields, the game's fields, each frame with its ball results and comment, and a line score
 * rebuilt by Row_Marks from those ball results. Write_Report queries the event, then the game,
 * then the frames, refreshing each data control before reading its fields. All its work shares one
 * ErrorScope, and every line is a separate step. Once a NoCurrentRecord error sets `missing`,
 * every later step is skipped and the report ends as MissingRecord. The report time comes from a
 * clock that setGameReportClock can replace.
 */
#include "retrieval/GameListRecord.h"

#include <QStringList>

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Regional.h"
#include "platform/TextFile.h"
#include "shell/LKP_Globals.h"

namespace {

// A function-local static, so the clock exists on first use whatever the order of static
// initialisation. When it is empty, now() falls back to the system time.
std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

// The time of the report, cut to the minute as every report and log time is.
QDateTime now() {
    // Seconds and milliseconds are dropped; for example, 14:37:52.5 becomes 14:37.
    const QDateTime when = clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
    const QTime time = when.time();
    return QDateTime(when.date(), QTime(time.hour(), time.minute()));
}

// A field printed as text: empty when it holds nothing.
QString textOf(const QVariant& value) {
    // A null or invalid value gives empty text. Dates use the regional short form, doubles go
    // through Conv::numText, and everything else uses toString.
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return Regional::shortDate(value.toDate());
    if (value.typeId() == QMetaType::Double)
        return Conv::numText(value.toDouble());
    return value.toString();
}

// Returns the text that Proc_ChgGmScore writes into its second argument for this ball, given as
// the named ball.
QString pinCount(const QString& ball, const char* whichBall) {
    QString result;
    Proc_ChgGmScore(ball, result, QString::fromLatin1(whichBall));
    return result;
}

// "X" and "/" are copied into the line score as they are, never turned into counts.
bool isMark(const QString& ball) {
    return ball == QLatin1String("X") || ball == QLatin1String("/");
}

constexpr int LineScorePlaces = 10;
const QChar Tab = QLatin1Char('\t');

}  // namespace

void setGameReportClock(std::function<QDateTime()> clock) {
    clockFunction() = std::move(clock);
}

int GameListRecord::Load_Search(const DataControl* search) {
    if (!search || search->recordSource().isEmpty()) {
        adoLKPGame.recordset().close();
        return 0;
    }
    adoLKPGame.setRecordSource(search->recordSource(), search->recordSourceParams());
    adoLKPGame.refresh();
    return adoLKPGame.recordset().recordCount();
}

QString GameListRecord::Row_Marks(const QString& first, const QString& second, const QString& fill,
                                  bool tenth) {
    QString marks;
    // `standing` holds the pins left for the next ball; after a strike it stays 0.
    int standing = 0;
    if (first == QLatin1String("X")) {
        marks = first;
    } else {
        const QString down = pinCount(first, "First");
        marks = down;
        // If pinCount gives "7" for the first ball, standing becomes 3.
        standing = 10 - int(Conv::val(down));
    }
    if (isMark(second)) {
        marks += second;
    } else if (!second.isEmpty()) {
        // In the tenth, a strike sets a fresh rack, so the second ball is counted as a first ball
        // and standing starts over from its count.
        if (tenth && first == QLatin1String("X")) {
            // A fresh rack after a strike in the tenth.
            const QString down = pinCount(second, "First");
            marks += down;
            standing = 10 - int(Conv::val(down));
        } else {
            // Outside that case, the second mark is standing minus the value pinCount gives for
            // the second ball.
            marks += Conv::numText(qint64(standing - int(Conv::val(pinCount(second, "Second")))));
        }
    }
    // Only the tenth row carries a fill ball, so every other row ends here; for example, a strike
    // with an empty second ball gives "X".
    if (!tenth)
        return marks;
    if (isMark(fill)) {
        marks += fill;
    } else if (!fill.isEmpty()) {
        // A second ball of "X" or "/" leaves a fresh rack, so the fill is counted as a first ball.
        // For example, X, X, X gives "XXX".
        if (isMark(second))
            marks += pinCount(fill, "First");
        else
            marks += Conv::numText(qint64(standing - int(Conv::val(pinCount(fill, "Fill")))));
    }
    return marks;
}

GameListRecord::Report GameListRecord::Write_Report(const QString& file) {
    ErrorScope err(QStringLiteral("frmGameList, Write_Report."));
    bool missing = false;
    // The handler only records the loss. The `step` wrapper below then skips every later line,
    // while errors from other steps still show their box and let the report go on.
    err.onError(ErrNum::NoCurrentRecord, [&](const AppError&) { missing = true; });
    // Every line is a step of its own: a failing one shows its box and the next line follows,
    // until a row turns out to be missing, which ends the report.
    auto step = [&](const std::function<void()>& f) {
        if (!missing)
            err(f);
    };

    TextFile out;
    // A file that cannot be opened ends the report before any line is written.
    if (!err([&] { out.open(file, TextFile::Mode::Output); }))
        return Report::NotOpened;
    auto line = [&](const QString& text) { step([&] { out.writeLine(text); }); };
    const QString session = QString::number(lkp.CurrentSessionNum);
    const QString game = QString::number(lkp.CurrentGameNum);

    line(QStringLiteral("Report Date: ") + Regional::generalDateTime(now()));
    line(QStringLiteral("Event Information"));
    line(QStringLiteral("*****************"));
    // Errors from the event query are caught by this step. If the event row is gone, reading its
    // fields raises NoCurrentRecord and sets `missing`.
    step([&] {
        adoLKPEvent.setRecordSource(
            QStringLiteral("SELECT tblEventInfo.* FROM tblEventInfo WHERE fldSessionNum = ?"),
            {lkp.CurrentSessionNum});
        adoLKPEvent.refresh();
    });
    Recordset& event = adoLKPEvent.recordset();
    auto eventLine = [&](const char* caption, const char* field) {
        step([&] {
            out.writeLine(QString::fromLatin1(caption) +
                          textOf(event.field(QString::fromLatin1(field))));
        });
    };
    eventLine("Event Name: ", "fldEventName");
    eventLine("Center Name: ", "fldCenterName");
    eventLine("Location: ", "fldCenterLoc");
    eventLine("Date Bowled: ", "fldDateBowled");
    eventLine("Comment: ", "fldComment");

    line(QStringLiteral("----- Game Information (Game #%1) -----").arg(game));
    step([&] {
        adoLKPGame.setRecordSource(QStringLiteral("SELECT tblGameInfo.* FROM tblGameInfo WHERE "
                                                  "fldSessionNum = ? AND fldGameNum = ?"),
                                   {lkp.CurrentSessionNum, lkp.CurrentGameNum});
        adoLKPGame.refresh();
    });
    Recordset& games = adoLKPGame.recordset();
    auto gameField = [&](const char* field) {
        return textOf(games.field(QString::fromLatin1(field)));
    };
    step([&] {
        out.writeLine(QStringLiteral("Game: ") + gameField("fldGameNum") + Tab +
                      QStringLiteral("Lane Pair: ") + gameField("fldLanePair") + Tab +
                      QStringLiteral("Game Score: ") + gameField("fldGameScore"));
    });
    step([&] { out.writeLine(QStringLiteral("Lane Condition: ") + gameField("fldLaneCond")); });
    step([&] { out.writeLine(QStringLiteral("Comment: ") + gameField("fldComment")); });

    line(QStringLiteral("----- Frame Information (Game #%1) -----").arg(game));
    step([&] {
        adoLKPFrame.setRecordSource(
            QStringLiteral("SELECT tblFrameInfo.* FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                           "fldGameNum = ? ORDER BY fldFrameNum"),
            {lkp.CurrentSessionNum, lkp.CurrentGameNum});
        adoLKPFrame.refresh();
    });
    Recordset& frames = adoLKPFrame.recordset();
    // The `missing` check keeps a vanished game from showing the "No Frames" box. If the frame
    // query failed, the recordset is closed, so neither branch runs and no line score is written.
    if (!missing && frames.isOpen() && frames.recordCount() == 0) {
        msgBox(QStringLiteral("No frames were recorded for this game."), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("No Frames"));
        line(QStringLiteral("NOTE: No frames were recorded for this game."));
    } else if (!missing && frames.isOpen()) {
        // Ten empty strings, so a game with fewer than ten frame rows leaves the remaining places
        // blank.
        QStringList marks(LineScorePlaces);
        auto frameField = [&](const char* field) {
            return textOf(frames.field(QString::fromLatin1(field)));
        };
        int k = 0;
        // The walk stops at the first missing row, not only at the end of the rows.
        for (frames.moveFirst(); !frames.eof() && !missing; frames.moveNext()) {
            ++k;
            step([&] {
                out.writeLine(QStringLiteral("Frame: ") + frameField("fldFrameNum") + Tab +
                              QStringLiteral("Lane: ") + frameField("fldLaneBowled"));
            });
            step([&] {
                out.writeLine(QStringLiteral("Ball Used: ") + frameField("fldBallUsed") + Tab +
                              QStringLiteral("Foot Position: ") + frameField("fldFootPos") + Tab +
                              QStringLiteral("Lane Target: ") + frameField("fldLaneTgt"));
            });
            line(QStringLiteral("First Ball\tSecond Ball\tFill Ball"));
            line(QStringLiteral("----------\t-----------\t---------"));
            // A ball result stored without a value prints, and counts, as nothing.
            const QString first = frameField("fldFirstBallRes");
            const QString second = frameField("fldSecondBallRes");
            const QString fill = frameField("fldFillBallRes");
            QString balls = first + Tab + Tab + second;
            // The fill column is printed only from the tenth row on; earlier rows show just the
            // first and second balls.
            if (k >= LineScorePlaces)
                balls += QStringLiteral("\t\t") + fill;
            line(balls);
            step([&] { out.writeLine(QStringLiteral("Comment: ") + frameField("fldComment")); });
            line(QStringLiteral("*"));
            // Rows past the tenth are printed, but the line score has only ten places.
            if (k <= LineScorePlaces)
                marks[k - 1] = Row_Marks(first, second, fill, k == LineScorePlaces);
        }
        line(QStringLiteral("Line Score:"));
        QString numbers;
        QString row;
        for (int n = 1; n <= LineScorePlaces; ++n) {
            numbers += QString::number(n) + Tab;
            row += marks[n - 1] + Tab;
        }
        line(numbers);
        line(row);
    }
    // The file is finished even after a missing record, so it is always closed before returning.
    err([&] { out.finish(); });
    // MissingRecord takes precedence over Incomplete. err.failed() is true when any step before it
    // failed, even though its box was already shown.
    if (missing)
        return Report::MissingRecord;
    return err.failed() ? Report::Incomplete : Report::Written;
}
