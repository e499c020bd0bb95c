#include "shell/modDBUtils.h"

#include <QFileInfo>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/DatabaseFileTest.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Recordset.h"
#include "platform/Regional.h"
#include "platform/Statement.h"
#include "platform/TextFile.h"
#include "shell/LKP_Globals.h"

namespace {

// The module's recordsets and the open log; created anew by each check and released at its end.
Recordset DBEventRs;
Recordset DBGameRs;
Recordset DBFrameRs;
TextFile DBLogFile;

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now() {
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

// The date and the time of day cut to whole minutes, as the log writes them.
QString stamp(const QDateTime& when) {
    const QTime t = when.time();
    return Regional::shortDate(when.date()) + QStringLiteral(", ") +
           Regional::timeText(QTime(t.hour(), t.minute(), 0));
}

void releaseRecordsets() {
    DBEventRs.close();
    DBGameRs.close();
    DBFrameRs.close();
}

// The number of rows a counting query gives.
qint64 countOf(const QString& sql, const QVariantList& values = {}) {
    Statement q(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i + 1, values[i]);
    return q.step() ? q.columnInt64(0) : 0;
}

// One transaction for the corrections of a step, so that they wait for the disk once. A
// step cut short leaves what it has not stored for the next check to redo. The log tells of a
// correction only once the commit has stored it.
class StepTransaction {
public:
    explicit StepTransaction(ErrorScope& err) : err_(err) {
        err_([&] { transaction_.emplace(); });
    }
    // Whether the step's corrections are stored; a commit whose sync failed leaves it unknown.
    enum class Stored { Yes, No, Unconfirmed };
    Stored commit() {
        bool unconfirmed = false;
        const bool stored = transaction_ && err_([&] {
                                try {
                                    transaction_->commit();
                                } catch (const Database::UnconfirmedCommit&) {
                                    unconfirmed = true;
                                    throw;
                                }
                            });
        transaction_.reset();
        return stored ? Stored::Yes : unconfirmed ? Stored::Unconfirmed : Stored::No;
    }

private:
    ErrorScope& err_;
    std::optional<Database::Transaction> transaction_;
};

// Null and numbers as the log writes them: Null as empty text, numbers as plain digits.
QString logText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return Regional::shortDate(value.toDate());
    return value.toString();
}

// One pass of the integrity step: every row of the table whose event row is missing is deleted
// (a row whose event key is Null has none). Its deletions are stored before its count line.
void integPass(ErrorScope& err, const QString& table, const QString& noun) {
    qint64 checked = 0;
    qint64 deleted = 0;
    StepTransaction pass(err);
    if (err([&] { checked = countOf(QStringLiteral("SELECT COUNT(*) FROM ") + table); })) {
        err([&] {
            deleted = Database::execute(
                QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM tblEventInfo "
                               "WHERE tblEventInfo.fldSessionNum = %1.fldSessionNum)")
                    .arg(table));
        });
    }
    const StepTransaction::Stored stored = pass.commit();
    if (stored == StepTransaction::Stored::No)
        deleted = 0;
    const QString line = stored == StepTransaction::Stored::Unconfirmed
                             ? QStringLiteral(
                                   "%1 %2 checked, %3 %2 deleted; the disk did not confirm the "
                                   "deletions, which may be stored or not.")
                             : QStringLiteral("%1 %2 checked, %3 %2 deleted.");
    err([&] { Write_DB_Log(line.arg(checked).arg(noun).arg(deleted), DBLogFile); });
}

// What the score-type step corrects, worked out once into a table of the session so that the
// corrections are read for the log and stored from the same rows. Games of existing events whose
// score type or frame count differs from what their frames say (kind 0), and events whose game
// count differs from their games (kind 1); a stored Null differs from every recomputed value. The
// score type: "N" without frames, "L" when the first ball of the lowest frame number is empty
// text, "P" otherwise (a Null first ball too); letter case counts.
const QString GameCorrections = QStringLiteral(
    "SELECT 0 AS kind, e.fldSessionNum AS s, g.fldGameNum AS num, g.fldGameKey AS k, "
    "e.fldEventName AS name, e.fldDateBowled AS bowled, g.t AS type, "
    "(g.fldScoreType IS NULL OR g.fldScoreType <> g.t COLLATE BINARY) AS typeDiffers, g.n AS n, "
    "(g.fldFrmsRecorded IS NULL OR g.fldFrmsRecorded <> g.n) AS countDiffers "
    "FROM (SELECT gm.*, COALESCE(f.n, 0) AS n, CASE WHEN f.n IS NULL THEN 'N' WHEN f.first = "
    "'' THEN 'L' ELSE 'P' END AS t FROM tblGameInfo gm LEFT JOIN (SELECT fldSessionNum AS s, "
    "fldGameNum AS g, COUNT(*) AS n, (SELECT x.fldFirstBallRes FROM tblFrameInfo x WHERE "
    "x.fldSessionNum = y.fldSessionNum AND x.fldGameNum = y.fldGameNum ORDER BY x.fldFrameNum, "
    "x.fldFrameKey LIMIT 1) AS first FROM tblFrameInfo y GROUP BY fldSessionNum, fldGameNum) f "
    "ON f.s = gm.fldSessionNum AND f.g = gm.fldGameNum) g JOIN tblEventInfo e ON "
    "e.fldSessionNum = g.fldSessionNum WHERE typeDiffers OR countDiffers");
const QString EventCorrections = QStringLiteral(
    "SELECT 1 AS kind, e.fldSessionNum AS s, NULL AS num, NULL AS k, e.fldEventName AS name, "
    "e.fldDateBowled AS bowled, NULL AS type, 0 AS typeDiffers, (SELECT COUNT(*) FROM "
    "tblGameInfo g WHERE g.fldSessionNum = e.fldSessionNum) AS n, 1 AS countDiffers FROM "
    "tblEventInfo e WHERE e.fldGmsRecorded IS NULL OR e.fldGmsRecorded <> n");

// The table of the corrections, gone with the step.
class Corrections {
public:
    // Without `games` only the events' game counts are worked out (the frames cannot be read).
    Corrections(bool games) {
        Database::execute(QStringLiteral("DROP TABLE IF EXISTS temp.lk_corrections"));
        // Kept in the log's order as the rows go in, so that reading them in that order sorts
        // nothing: a sort of every correction would hold them all in memory at once.
        Database::execute(QStringLiteral(
            "CREATE TEMP TABLE lk_corrections (kind, s, num, k, name, bowled, type, typeDiffers, "
            "n, countDiffers)"));
        Database::execute(
            QStringLiteral("CREATE INDEX temp.lk_corrections_order ON lk_corrections (s, kind, "
                           "num, k)"));
        Database::execute(QStringLiteral("INSERT INTO temp.lk_corrections ") +
                          (games ? GameCorrections + QStringLiteral(" UNION ALL ") : QString()) +
                          EventCorrections);
    }
    ~Corrections() {
        try {
            Database::execute(QStringLiteral("DROP TABLE IF EXISTS temp.lk_corrections"));
        } catch (const AppError&) {
            // The session's own table goes with the connection all the same.
        }
    }
    Corrections(const Corrections&) = delete;
    Corrections& operator=(const Corrections&) = delete;
};

void storeCorrections() {
    Database::execute(
        QStringLiteral("UPDATE tblGameInfo SET fldScoreType = c.type, fldFrmsRecorded = c.n FROM "
                       "temp.lk_corrections c WHERE c.kind = 0 AND tblGameInfo.fldGameKey = c.k"));
    Database::execute(
        QStringLiteral("UPDATE tblEventInfo SET fldGmsRecorded = c.n FROM temp.lk_corrections c "
                       "WHERE c.kind = 1 AND tblEventInfo.fldSessionNum = c.s"));
}

// The lines of the corrections, in the order the step meets them: events by key, each event's
// games by number (and key) before the event itself. Read from the table a row at a time.
void logCorrections(ErrorScope& err) {
    Statement rows(
        QStringLiteral("SELECT kind, num, name, bowled, type, typeDiffers, n, countDiffers, s FROM "
                       "temp.lk_corrections ORDER BY s, kind, num, k"));
    // An event's rows come together: its name and date are made into text once for them all.
    QString event;
    std::optional<qint64> eventOf;
    while (rows.step()) {
        const qint64 key = rows.columnInt64(8);
        if (eventOf != key) {
            event = QStringLiteral("Event: ") +
                    logText(Database::fromStored(FieldType::Text, rows.columnValue(2))) +
                    QStringLiteral(", Date: ") +
                    logText(Database::fromStored(FieldType::Date, rows.columnValue(3)));
            eventOf = key;
        }
        const QString count = QString::number(rows.columnInt(6));
        if (rows.columnInt(0) != 0) {
            err([&] {
                Write_DB_Log(event + QStringLiteral(", games recorded changed to ") + count,
                             DBLogFile);
            });
            continue;
        }
        const QString game =
            QStringLiteral("Game number: ") +
            logText(Database::fromStored(FieldType::Integer, rows.columnValue(1))) +
            QStringLiteral(", ") + event;
        if (rows.columnInt(5) != 0)
            err([&] {
                Write_DB_Log(
                    game + QStringLiteral(", score type changed to ") + rows.columnString(4),
                    DBLogFile);
            });
        if (rows.columnInt(7) != 0)
            err([&] {
                Write_DB_Log(game + QStringLiteral(", frames recorded changed to ") + count,
                             DBLogFile);
            });
    }
}

}  // namespace

void setDbCheckClock(std::function<QDateTime()> clock) {
    clockFunction() = std::move(clock);
}

void Write_DB_Log(const QString& line, TextFile& fileNum) {
    // A log that could not be opened was reported once when the check began.
    if (!fileNum.isOpen())
        return;
    fileNum.writeLine(line);
    // Each line reaches the file when it is written, so that a crash of the program in the
    // middle of a check loses none of what the check did before it.
    fileNum.flush();
}

namespace {

// What is wrong with the file, as the log and the boxes say it.
QString fileFault(Database::FileState state) {
    switch (state) {
        case Database::FileState::Damaged:
            return QStringLiteral(
                "the database file is damaged, or it is not a Lanekeep "
                "database");
        case Database::FileState::Foreign:
            return QStringLiteral("the file is not a Lanekeep database");
        case Database::FileState::Unreadable:
            return QStringLiteral("the database file cannot be opened");
        case Database::FileState::ReadOnly:
            return QStringLiteral("the database file cannot be written");
        case Database::FileState::Sound:
            break;
    }
    return QString();
}

QString oneLine(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("; "));
}

void showFileFault(FileTestAt when, const Database::FileCheck& file) {
    QString fault = fileFault(file.state);
    fault[0] = fault[0].toUpper();
    const bool damaged = file.state == Database::FileState::Damaged;
    QString text = fault + QStringLiteral(":\n") + Database::path() + QLatin1Char('\n');
    // A link stands for what it leads to, beside which the engine keeps the log and journal.
    const QString target = Database::FileTest::target(Database::path());
    if (const QString link = Database::FileTest::linkLine(Database::path()); !link.isEmpty())
        text += link + QLatin1Char('\n');
    // The engine's words seldom say which permission or folder is at fault.
    const bool readable = damaged || file.state == Database::FileState::Foreign;
    const QString access = readable ? QString() : DataFolder::accessProblem(target);
    if (!access.isEmpty())
        text += access + QLatin1Char('\n');
    text += file.detail + QLatin1Char('\n');
    // At start-up only a file that can be read lets the program go on.
    const bool ends = when == FileTestAt::StartUp && file.state != Database::FileState::ReadOnly;
    if (when == FileTestAt::Check)
        text += QStringLiteral(
            "The database check was not run, and nothing in the file was "
            "changed.");
    else if (ends)
        text += QStringLiteral("Lanekeep ends without changing anything in the file.");
    else
        text += QStringLiteral(
            "Lanekeep goes on, but nothing entered can be stored until the "
            "file can be written.");
    // After a crash the log beside the file holds its last changes, and a rollback journal the
    // pages as they were before a change that was cut short: a copy without it loses the
    // changes, or keeps half a change with nothing to undo it.
    const QString log = target + QStringLiteral("-wal");
    const QString journal = target + QStringLiteral("-journal");
    auto keepBoth = [&text, &target](const QString& beside, const QString& what) {
        // A log whose file is gone is all there is to keep.
        if (!QFileInfo::exists(target)) {
            text += QStringLiteral(
                        "\nKeep a copy of the file beside it as it is now before anything else "
                        "is done with it,\n%1\nwhich %2.")
                        .arg(beside, what);
            return;
        }
        text += QStringLiteral(
                    "\nKeep a copy of the file as it is now before anything else is done with "
                    "it, together with the file beside it,\n%1\nwhich %2 and belongs to it: "
                    "copy, move or remove the two only together.")
                    .arg(beside, what);
    };
    // What the engine cannot read of a log or journal cannot be told either.
    const QString unreadable =
        damaged ? Database::FileTest::unreadableLog(Database::path()) : QString();
    if (unreadable == log)
        keepBoth(log, QStringLiteral("may hold its last changes"));
    else if (unreadable == journal)
        keepBoth(journal, QStringLiteral("may undo a change that was cut short"));
    else if (damaged && QFileInfo::exists(log))
        keepBoth(log, QStringLiteral("holds its last changes"));
    else if (damaged && QFileInfo::exists(journal))
        keepBoth(journal, QStringLiteral("undoes a change that was cut short"));
    else if (damaged)
        text += QStringLiteral(
            "\nKeep a copy of the file as it is now before anything else is "
            "done with it.");
    msgBox(text, MsgButtons::OK, ends || damaged ? MsgIcon::Critical : MsgIcon::Exclamation,
           damaged ? QStringLiteral("Database Damaged") : QStringLiteral("Database File"));
}

}  // namespace

Database::FileState DB_TestFile(FileTestAt when) {
    const Database::FileCheck file = Database::checkFile();
    if (file.state != Database::FileState::Sound)
        showFileFault(when, file);
    return file.state;
}

void DB_Check() {
    ErrorScope err(QStringLiteral("DB_Utils, DB_Check."));
    releaseRecordsets();
    const QString logPath = DataFolder::file(QString::fromLatin1(DbReportFileName));
    const QDateTime started = now();
    err([&] { DBLogFile.open(logPath, TextFile::Mode::Append); });
    err([&] { Write_DB_Log(QString(51, QLatin1Char('*')), DBLogFile); });
    err([&] {
        Write_DB_Log(QStringLiteral("Database check started on ") + stamp(started), DBLogFile);
    });

    // A file that cannot be read soundly is never repaired: what cannot be read would be taken
    // for missing rows, and their games deleted.
    const Database::FileCheck file = Database::checkFile();
    if (file.state != Database::FileState::Sound) {
        err([&] {
            Write_DB_Log(QStringLiteral("Database check refused: ") + fileFault(file.state) +
                             QStringLiteral(" (") + oneLine(file.detail) +
                             QStringLiteral("). Nothing was changed."),
                         DBLogFile);
        });
        DBLogFile.close();
        releaseRecordsets();
        showFileFault(FileTestAt::Check, file);
        return;
    }

    DB_Integ();
    Check_ScType();
    Upd_Avg();

    const QDateTime completed = now();
    err([&] {
        Write_DB_Log(QStringLiteral("Database check completed on ") + stamp(completed), DBLogFile);
    });
    DBLogFile.close();
    releaseRecordsets();
    msgBox(QStringLiteral("Database check is complete. \nResults are logged to ") + logPath,
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Check Complete"));
}

void DB_Integ() {
    ErrorScope err(QStringLiteral("DB_Utils, DB_Integ."));
    // A table that cannot be read fails alike on every row: one box per distinct error.
    ErrorBox::OncePerError once;
    err([&] { Write_DB_Log(QStringLiteral("Checking database integrity."), DBLogFile); });
    // Frames before games, and only the event is tested.
    integPass(err, QStringLiteral("tblFrameInfo"), QStringLiteral("frames"));
    integPass(err, QStringLiteral("tblGameInfo"), QStringLiteral("games"));
}

void Check_ScType() {
    ErrorScope err(QStringLiteral("DB_Utils, Check_ScType."));
    ErrorBox::OncePerError once;
    err([&] { Write_DB_Log(QStringLiteral("Checking game score types."), DBLogFile); });
    StepTransaction step(err);
    // Without the frame rows nothing is known about the games, which are left as they are; the
    // events' game counts need only the games.
    std::optional<Corrections> corrections;
    if (!err([&] { corrections.emplace(true); }))
        err([&] { corrections.emplace(false); });
    // Every correction is stored before its line is written.
    const bool stored = corrections && err([&] { storeCorrections(); });
    const StepTransaction::Stored committed = step.commit();
    if (committed == StepTransaction::Stored::Yes && stored)
        err([&] { logCorrections(err); });
    // The connection opened again after the failed commit has lost the list of corrections.
    if (committed == StepTransaction::Stored::Unconfirmed && stored)
        err([&] {
            Write_DB_Log(QStringLiteral("Score types and counts corrected; the disk did not "
                                        "confirm the corrections, which may be stored or not."),
                         DBLogFile);
        });
    corrections.reset();
    err([&] { Write_DB_Log(QStringLiteral("Game score type check complete."), DBLogFile); });
}

void Upd_Avg() {
    ErrorScope err(QStringLiteral("DB_Utils, Upd_Avg."));
    // Covers the series updates too, which would otherwise fail alike for every event.
    ErrorBox::OncePerError once;
    err([&] { Write_DB_Log(QStringLiteral("Updating event averages."), DBLogFile); });
    qint64 events = 0;
    qint64 lastKey = 0;
    err([&] {
        Statement keys(QStringLiteral("SELECT COUNT(*), MAX(fldSessionNum) FROM tblEventInfo"));
        if (keys.step()) {
            events = keys.columnInt64(0);
            lastKey = keys.columnInt64(1);
        }
        if (events == 0)
            msgBox(QStringLiteral("No events in the database to process."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("No Events"));
    });
    if (events > 0) {
        StepTransaction step(err);
        updateEverySeries();
        // The series globals end as the last event's, as when each event was updated in turn.
        Update_Series(lastKey);
        step.commit();
    }
    err([&] { Write_DB_Log(QStringLiteral("Event average updates complete"), DBLogFile); });
}

void DB_Stats() {
    ErrorScope err(QStringLiteral("DB_Utils, DB_Stats."));
    releaseRecordsets();
    // Counts are kept past 32,767 so that a large table shows its true size.
    qint64 events = 0;
    qint64 practice = 0;
    qint64 league = 0;
    qint64 tournament = 0;
    qint64 games = 0;
    qint64 frames = 0;
    auto count = [&](Recordset& rs, const QString& sql, const QVariantList& params, qint64& into) {
        err([&] {
            rs.open(sql, params);
            into = rs.field(QStringLiteral("n")).toLongLong();
            rs.close();
        });
    };
    const QString byType =
        QStringLiteral("SELECT COUNT(*) AS n FROM tblEventInfo WHERE fldEventType = ?");
    count(DBEventRs, QStringLiteral("SELECT COUNT(*) AS n FROM tblEventInfo"), {}, events);
    count(DBEventRs, byType, {QStringLiteral("PRACTICE")}, practice);
    count(DBEventRs, byType, {QStringLiteral("LEAGUE")}, league);
    count(DBEventRs, byType, {QStringLiteral("TOURNAMENT")}, tournament);
    count(DBGameRs, QStringLiteral("SELECT COUNT(*) AS n FROM tblGameInfo"), {}, games);
    count(DBFrameRs, QStringLiteral("SELECT COUNT(*) AS n FROM tblFrameInfo"), {}, frames);

    // Rows still in the write-ahead log are moved into the file first, so that its size and
    // date tell what is stored; a busy database simply keeps them there.
    ErrorScope quiet(QString{});
    quiet.setHandler([](const AppError&) {});
    quiet([] { Database::execute(QStringLiteral("PRAGMA wal_checkpoint")); });

    const QString path = Database::path();
    qint64 size = 0;
    QString modified;
    err([&] {
        const QFileInfo file(path);
        if (!file.exists())
            throw AppError(ErrNum::FileNotFound, QStringLiteral("File not found"));
        size = file.size();
        modified = Regional::generalDateTime(file.lastModified());
    });

    const QStringList lines = {
        QStringLiteral("Number of events: %1").arg(events),
        QStringLiteral("League Events: %1").arg(league),
        QStringLiteral("Practice Events: %1").arg(practice),
        QStringLiteral("Tournament Events: %1").arg(tournament),
        QString(),
        QStringLiteral("Number of games: %1").arg(games),
        QStringLiteral("Number of frames: %1").arg(frames),
        QString(),
        QStringLiteral("Database location: ") + path,
        QStringLiteral("Database size: %1").arg(size),
        QStringLiteral("Last modified: ") + modified,
    };
    msgBox(lines.join(QLatin1Char('\n')), MsgButtons::OK, MsgIcon::None,
           QStringLiteral("Database Statistics"));
    releaseRecordsets();
}
