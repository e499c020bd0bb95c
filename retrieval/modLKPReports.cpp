/*
 * Writes the text reports. Write_Report opens the output file and then runs a fixed chain of
 * steps: the query, the count, the header, the score and split statistics, and finally either the
 * event section or the statistics summary. Each step returns false after a failure, which stops
 * the chain. reportStep shows one error box, then closes the file and recordsets. The steps share
 * the file, recordsets, query and event count through globals, so their order matters. A
 * replaceable clock dates the report, and with SyncHH set the finished file is copied to the
 * handheld folder.
 */
#include "retrieval/modLKPReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/FileReplacement.h"
#include "platform/Regional.h"
#include "platform/RegularFile.h"
#include "retrieval/modLKPReportsInternal.h"
#include "shell/LKP_Globals.h"

// These globals are shared by all the steps of one report, and closeReport closes all four of
// them.
Recordset RptEventRs;
Recordset RptGameRs;
Recordset RptFrameRs;
ReportQuery RptSQL;
// Open_DB sets this count and the statistics header prints it.
qint32 RptEventCount = 0;
TextFile RptFileNum;

namespace {

std::function<QDateTime()>& reportClock() {
    // The function-local static exists from the first call, and an empty function means the system
    // time is used.
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now() {
    return reportClock() ? reportClock()() : QDateTime::currentDateTime();
}

// Title lines are indented by 23 spaces.
const QString TitleIndent = QString(23, QLatin1Char(' '));

}  // namespace

// Passing an empty function makes later reports use the current time again.
void setReportClock(std::function<QDateTime()> clock) {
    reportClock() = std::move(clock);
}

// Only "Summary" and "Full" are event reports, and any other type takes the statistical path.
bool isEventReport(const QString& ReportType) {
    return ReportType == QLatin1String("Summary") || ReportType == QLatin1String("Full");
}

void closeReport() {
    RptFileNum.close();
    RptEventRs.close();
    RptGameRs.close();
    RptFrameRs.close();
}

// Narrows the report query to the given fields. For example, with fields "fldSessionNum", "SELECT
// * FROM tblEventInfo WHERE fldSessionNum = ?" becomes "SELECT fldSessionNum FROM tblEventInfo
// WHERE fldSessionNum = ?". Any other query is wrapped as "SELECT fields FROM (query)". The
// placeholders stay the same either way, so RptSQL.params still fit.
QString eventQuerySelecting(const QString& fields) {
    static const QString AllFields = QStringLiteral("SELECT * ");
    const QString select = QStringLiteral("SELECT ") + fields;
    if (RptSQL.text.startsWith(AllFields))
        return select + QLatin1Char(' ') + RptSQL.text.mid(AllFields.size());
    return select + QStringLiteral(" FROM (") + RptSQL.text + QLatin1Char(')');
}

// Returns true when the body finishes. Otherwise it shows at most one error box and closes the
// report. ReportEnded means the box was already shown, while any other exception is rethrown
// inside a Leave-variant ErrorScope that names the procedure.
bool reportStep(const char* procedure, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const ReportEnded&) {
        // The procedure that failed inside this one has shown its box already.
    } catch (...) {
        // The box is built only when a step fails: some steps run once per frame.
        const std::exception_ptr error = std::current_exception();
        ErrorScope scope(QStringLiteral("LKP Reports, %1.").arg(QLatin1String(procedure)),
                         ErrorScope::Variant::Leave);
        scope([&] { std::rethrow_exception(error); });
    }
    closeReport();
    return false;
}

// The bare throw rethrows the exception being handled, so this must be called from inside a catch
// block. A PendingFailure passes through unchanged, keeping the procedure it was first given.
PendingFailure pendingFailure(const char* procedure) {
    try {
        throw;
    } catch (const PendingFailure& kept) {
        return kept;
    } catch (...) {
        return {procedure, std::current_exception()};
    }
}

// If the failure belongs to the caller, the raw exception is rethrown so that the caller's own
// reportStep reports it. Otherwise it is reported under the procedure that failed, and ReportEnded
// is thrown so that the outer reportStep closes the report without a second box.
void raisePending(const PendingFailure& failure, const char* procedure) {
    if (!failure.error)
        return;
    if (qstrcmp(failure.procedure, procedure) == 0)
        std::rethrow_exception(failure.error);
    reportStep(failure.procedure, [&] { std::rethrow_exception(failure.error); });
    throw ReportEnded{};
}

// Invalid and null values print as empty text, dates in the regional short form, and floating and
// integer types through numText. Any other type prints through toString.
QString reportText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
        case QMetaType::QDate:
            return Regional::shortDate(value.toDate());
        case QMetaType::Double:
        case QMetaType::Float:
            return Conv::numText(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return Conv::numText(value.toLongLong());
        default:
            return value.toString();
    }
}

// The sum is taken in 64 bits. For example, 2147483000 + 1000 = 2147484000, which is above the
// 32-bit maximum, so it raises an overflow error and the counter keeps its old value.
void addCount(qint32& counter, qint64 amount) {
    const qint64 sum = qint64(counter) + amount;
    if (sum > 2147483647LL || sum < -2147483648LL)
        throw AppError::overflow();
    counter = qint32(sum);
}

bool Write_Report(const QString& ReportType, const QString& TypeFilter, const QString& EventName,
                  qint32 SessionNum, const QDate& DateFrom, const QDate& DateTo,
                  const QString& FileName, bool SyncHH) {
    // The report is dated once, to the minute.
    const QDateTime started = now();
    const QDate RptDate = started.date();
    // Seconds are dropped, so 14:37:52 prints as 14:37.
    const QTime RptTime(started.time().hour(), started.time().minute());
    ReportAccumulators acc;
    StatsWalk walk(
        acc, isEventReport(ReportType) ? StatsWalk::EventReport : StatsWalk::StatisticalReport);

    // Closing first ensures that a file or recordset left open by an earlier report is closed
    // before the output file is opened.
    const bool opened = reportStep("Write_Report", [&] {
        closeReport();
        RptFileNum.open(FileName, TextFile::Mode::Output);
    });
    if (!opened)
        return false;

    // The && chain stops at the first step that returns false. Event reports end with Write_Event,
    // while statistical reports build the summary matrix and then write the statistics.
    const bool written =
        Form_SQL(ReportType, TypeFilter, SessionNum, DateFrom, DateTo, EventName) && Open_DB() &&
        Write_Header(ReportType, TypeFilter, RptDate, RptTime, EventName, DateFrom, DateTo) &&
        Get_Sc_Mode(acc, walk) && Get_StSp_Stats(acc, walk) && Build_Sp_Sum(acc, walk) &&
        (isEventReport(ReportType) ? Write_Event(ReportType, SessionNum, EventName, acc)
                                   : Build_Sum_Matrix(acc, walk) && Write_Stats(TypeFilter, acc));
    if (!written)
        return false;  // the failing step has closed the file

    // The copy runs only after the file is finished and closed. A failed copy still returns false
    // even though the report file was written.
    return reportStep("Write_Report", [&] {
        RptFileNum.finish();
        closeReport();
        if (SyncHH)
            Copy_Report_To_PDA(FileName);
    });
}

bool Form_SQL(const QString& ReportType, const QString& TypeFilter, qint32 SessionNum,
              const QDate& DateFrom, const QDate& DateTo, const QString& EventName) {
    return reportStep("Form_SQL", [&] {
        if (isEventReport(ReportType)) {
            // An event report selects by session number alone, and the type, dates and name play
            // no part.
            RptSQL = {QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = ?"),
                      {SessionNum}};
            return;
        }
        // The first condition adds WHERE and each later one adds AND. For example, type "League"
        // and name "X" give "SELECT * FROM tblEventInfo WHERE fldEventType = ? AND
        // lk_fold(fldEventName) = lk_fold(?)" with the parameters League and X.
        ReportQuery query{QStringLiteral("SELECT * FROM tblEventInfo"), {}};
        bool conditions = false;
        auto condition = [&](const QString& text) {
            query.text += conditions ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
            query.text += text;
            conditions = true;
        };
        // The database compares these texts without regard to case: "League" finds "LEAGUE".
        if (TypeFilter != QLatin1String("All Events")) {
            condition(QStringLiteral("fldEventType = ?"));
            query.params << TypeFilter;
        }
        // The range is applied only when both dates are valid, and it includes both ends.
        if (DateFrom.isValid() && DateTo.isValid()) {
            condition(QStringLiteral("fldDateBowled >= ? AND fldDateBowled <= ?"));
            query.params << DateFrom << DateTo;
        }
        // The name ignores letter case beyond A-Z as well ("CAFÉ OLÉ" finds "Café Olé").
        if (!EventName.isEmpty()) {
            condition(QStringLiteral("lk_fold(fldEventName) = lk_fold(?)"));
            query.params << EventName;
        }
        RptSQL = query;
    });
}

bool Open_DB() {
    return reportStep("Open_DB", [] {
        // Only the session number is fetched, because the step needs nothing but the row count,
        // and the recordset is closed at once.
        RptEventRs.open(eventQuerySelecting(QStringLiteral("fldSessionNum")), RptSQL.params);
        RptEventCount = RptEventRs.recordCount();
        RptEventRs.close();
    });
}

bool Write_Header(const QString& ReportType, const QString& TypeFilter, const QDate& RptDate,
                  const QTime& RptTime, const QString& EventName, const QDate& DateFrom,
                  const QDate& DateTo) {
    return reportStep("Write_Header", [&] {
        TextFile& out = RptFileNum;
        const QString dated = QStringLiteral("Report Date: ") + Regional::shortDate(RptDate) +
                              QStringLiteral(", ") + Regional::timeText(RptTime);
        out.writeLine(TitleIndent + QStringLiteral("Lanekeep 2.0"));
        if (!isEventReport(ReportType)) {
            out.writeLine(TitleIndent + QStringLiteral("Statistical Report"));
            out.writeLine(QString());
            out.writeLine(dated);
            out.writeLine(QStringLiteral("Report Type: ") + TypeFilter);
            if (DateFrom.isValid())
                out.writeLine(QStringLiteral("Date Range: ") + Regional::shortDate(DateFrom) +
                              QStringLiteral(" to ") + Regional::shortDate(DateTo));
            if (!EventName.isEmpty())
                out.writeLine(QStringLiteral("Filter: ") + EventName);
            out.writeLine(QString());
            out.writeLine(QStringLiteral("Found ") + QString::number(RptEventCount) +
                          QStringLiteral(" matching events."));
            return;
        }
        out.writeLine(TitleIndent + QStringLiteral("Event Report - ") + ReportType);
        out.writeLine(QString());
        out.writeLine(dated);
        out.writeLine(QStringLiteral("Event: ") + EventName);
        // The event may have been deleted since the list showed it: no current row is an error.
        RptEventRs.open(RptSQL.text, RptSQL.params);
        const QVariant bowled = RptEventRs.field(QStringLiteral("fldDateBowled"));
        out.writeLine(QStringLiteral("Event Date: ") + reportText(bowled));
        RptEventRs.close();
    });
}

void Copy_Report_To_PDA(const QString& FileName) {
    // The configuration is read only when the handheld type or folder is still unknown.
    if (lkp.HHType.isEmpty() || lkp.HHSyncDir.isEmpty()) {
        bool found = false;
        Read_Config(found);
        // An empty folder would send the report to the root folder: treat it as no setup.
        if (!found || lkp.HHSyncDir.isEmpty()) {
            msgBox(QStringLiteral("Handheld configuration could not be read.\n"
                                  "Please go to the Main Menu and run File, then Handheld Setup."),
                   MsgButtons::OK, MsgIcon::Critical, QStringLiteral("No PDA Configuration"));
            return;
        }
    }
    // Only a regular file is copied, and only over a regular file: the copy refuses anything
    // else at either end by its name and what it is.
    RegularFile::requireDescribed(FileName);
    const QFileInfo source(FileName);
    if (!source.isFile())
        throw AppError::fileError(ErrNum::FileNotFound, QStringLiteral("File not found"), FileName);
    if (!QFileInfo(lkp.HHSyncDir).isDir())
        throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"),
                                  lkp.HHSyncDir);
    // The copy keeps the report's own file name inside the synchronisation folder.
    const QString destination = QDir(lkp.HHSyncDir).filePath(source.fileName());
    // A report saved in the synchronisation folder itself is already where it belongs.
    const QFileInfo target(destination);
    // exists is checked first because canonicalFilePath is empty for a file that does not exist.
    if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath())
        return;
    // The handheld never takes a cut copy: the old one stays until the new one is whole.
    copyFileReplacing(source.absoluteFilePath(), destination);
}
