#include "shell/modDBUtils.h"

#include <QFileInfo>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/Database.h"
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
// step cut short leaves what it has not stored for the next check to redo.
class StepTransaction {
public:
    explicit StepTransaction(ErrorScope& err) : err_(err) {
        err_([&] { transaction_.emplace(); });
    }
    void commit() {
        if (transaction_)
            err_([&] { transaction_->commit(); });
        transaction_.reset();
    }

private:
    ErrorScope& err_;
    std::optional<Database::Transaction> transaction_;
};

// A game of the current event as the score-type step needs it, with what its frame rows say.
struct GameRow {
    QVariant key;
    QVariant gameNum;
    QVariant storedType;
    QVariant storedFrames;
    int frames = 0;
    QVariant firstBall;  // of the lowest frame number
};

// The games of one event in game-number order, each with the count of its frames and the first
// ball of its lowest frame number: one query for the event in place of one per game.
QList<GameRow> gamesOfEvent(const QVariant& eventKey) {
    Statement statement(QStringLiteral(
        "SELECT g.fldGameKey, g.fldGameNum, g.fldScoreType, g.fldFrmsRecorded, "
        "(SELECT COUNT(*) FROM tblFrameInfo f WHERE f.fldSessionNum = g.fldSessionNum AND "
        "f.fldGameNum = g.fldGameNum), "
        "(SELECT f.fldFirstBallRes FROM tblFrameInfo f WHERE f.fldSessionNum = g.fldSessionNum "
        "AND f.fldGameNum = g.fldGameNum ORDER BY f.fldFrameNum, f.fldFrameKey LIMIT 1) "
        "FROM tblGameInfo g WHERE g.fldSessionNum = ? ORDER BY g.fldGameNum, g.fldGameKey"));
    statement.bindValue(1, eventKey);
    QList<GameRow> games;
    while (statement.step()) {
        GameRow game;
        game.key = statement.columnValue(0);
        game.gameNum = Database::fromStored(FieldType::Integer, statement.columnValue(1));
        game.storedType = statement.columnValue(2);
        game.storedFrames = statement.columnValue(3);
        game.frames = statement.columnInt(4);
        game.firstBall = statement.columnValue(5);
        games << game;
    }
    return games;
}

// Null and numbers as the log writes them: Null as empty text, numbers as plain digits.
QString logText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return Regional::shortDate(value.toDate());
    return value.toString();
}

// A stored Null differs from every recomputed value, so that the check fills it in.
bool differs(const QVariant& stored, int value) {
    return !stored.isValid() || stored.isNull() || stored.toLongLong() != value;
}

bool differs(const QVariant& stored, const QString& value) {
    return !stored.isValid() || stored.isNull() || stored.toString() != value;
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
    pass.commit();
    err([&] {
        Write_DB_Log(
            QStringLiteral("%1 %2 checked, %3 %2 deleted.").arg(checked).arg(noun).arg(deleted),
            DBLogFile);
    });
}

// The score type and frame count of one game, corrected and logged where they differ.
void checkGame(ErrorScope& err, const GameRow& row, const QString& eventName,
               const QString& dateBowled) {
    // Only an empty first ball marks a line-score game; a Null there does not.
    const bool emptyFirst = !row.firstBall.isNull() && row.firstBall.toString().isEmpty();
    const QString scoreType = row.frames == 0 ? QStringLiteral("N")
                              : emptyFirst    ? QStringLiteral("L")
                                              : QStringLiteral("P");
    const QString game = QStringLiteral("Game number: ") + logText(row.gameNum) +
                         QStringLiteral(", Event: ") + eventName + QStringLiteral(", Date: ") +
                         dateBowled;
    auto store = [&](const QString& field, const QVariant& value) {
        return err([&] {
            const QVariant stored = Database::toStored(
                Database::fieldType(QStringLiteral("tblGameInfo"), field), value);
            if (Database::execute(
                    QStringLiteral("UPDATE tblGameInfo SET %1 = ? WHERE fldGameKey = ?").arg(field),
                    {stored, row.key}) == 0)
                throw AppError::noCurrentRecord();
        });
    };
    if (differs(row.storedType, scoreType) && store(QStringLiteral("fldScoreType"), scoreType)) {
        err([&] {
            Write_DB_Log(game + QStringLiteral(", score type changed to ") + scoreType, DBLogFile);
        });
    }
    if (differs(row.storedFrames, row.frames) &&
        store(QStringLiteral("fldFrmsRecorded"), row.frames)) {
        err([&] {
            Write_DB_Log(game + QStringLiteral(", frames recorded changed to ") +
                             QString::number(row.frames),
                         DBLogFile);
        });
    }
}

// The games of the current event of DBEventRs, then the event's game count.
void checkEvent(ErrorScope& err) {
    QVariant key;
    QString name;
    QString dateBowled;
    QVariant storedGames;
    if (!err([&] {
            key = DBEventRs.field(QStringLiteral("fldSessionNum"));
            name = logText(DBEventRs.field(QStringLiteral("fldEventName")));
            dateBowled = logText(DBEventRs.field(QStringLiteral("fldDateBowled")));
            storedGames = DBEventRs.field(QStringLiteral("fldGmsRecorded"));
        }))
        return;

    QList<GameRow> rows;
    int games = 0;
    bool counted = err([&] { rows = gamesOfEvent(key); });
    if (counted) {
        games = int(rows.size());
        for (const GameRow& row : std::as_const(rows))
            checkGame(err, row, name, dateBowled);
    } else {
        // Without the frame rows nothing is known about the games, which are left as they
        // are; the event's game count needs only the games.
        counted = err([&] {
            games = int(countOf(
                QStringLiteral("SELECT COUNT(*) FROM tblGameInfo WHERE fldSessionNum = ?"), {key}));
        });
    }
    // Without its games' rows nothing is known about the event: it is left as it is.
    if (!counted)
        return;

    if (differs(storedGames, games) && err([&] {
            DBEventRs.setField(QStringLiteral("fldGmsRecorded"), games);
            DBEventRs.update();
        })) {
        err([&] {
            Write_DB_Log(QStringLiteral("Event: ") + name + QStringLiteral(", Date: ") +
                             dateBowled + QStringLiteral(", games recorded changed to ") +
                             QString::number(games),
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
    // The engine's words seldom say which permission or folder is at fault.
    const QString access = damaged ? QString() : DataFolder::accessProblem(Database::path());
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
    if (damaged)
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
    // Events in table order: by their key.
    const bool opened = err([&] {
        DBEventRs.open(
            QStringLiteral("SELECT fldSessionNum, fldEventName, fldDateBowled, "
                           "fldGmsRecorded FROM tblEventInfo ORDER BY fldSessionNum"));
    });
    if (opened)
        for (DBEventRs.moveFirst(); !DBEventRs.eof(); DBEventRs.moveNext())
            checkEvent(err);
    DBEventRs.close();
    step.commit();
    err([&] { Write_DB_Log(QStringLiteral("Game score type check complete."), DBLogFile); });
}

void Upd_Avg() {
    ErrorScope err(QStringLiteral("DB_Utils, Upd_Avg."));
    // Covers the series updates too, which would otherwise fail alike for every event.
    ErrorBox::OncePerError once;
    err([&] { Write_DB_Log(QStringLiteral("Updating event averages."), DBLogFile); });
    QList<qint64> keys;
    err([&] {
        DBEventRs.open(
            QStringLiteral("SELECT fldSessionNum FROM tblEventInfo ORDER BY fldSessionNum"));
        if (DBEventRs.recordCount() == 0) {
            msgBox(QStringLiteral("No events in the database to process."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("No Events"));
            return;
        }
        keys.reserve(DBEventRs.recordCount());
        for (DBEventRs.moveFirst(); !DBEventRs.eof(); DBEventRs.moveNext())
            keys << DBEventRs.field(QStringLiteral("fldSessionNum")).toLongLong();
    });
    DBEventRs.close();
    StepTransaction step(err);
    // An event removed meanwhile is passed over in silence by the series update.
    for (qint64 key : keys)
        Update_Series(key);
    step.commit();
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
