#include "shell/modDBUtils.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/Recordset.h"
#include "platform/Regional.h"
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

// A table that cannot be read fails alike on every row; one box per distinct error in a pass
// keeps the check from burying the user under thousands of identical boxes.
void boxOncePerError(ErrorScope& err) {
    auto shown = std::make_shared<QSet<QString>>();
    const QString moduleLine = err.moduleLine();
    err.setHandler([shown, moduleLine](const AppError& e) {
        const QString key = QString::number(e.number()) + QLatin1Char(' ') + e.description();
        if (shown->contains(key))
            return;
        shown->insert(key);
        ErrorBox::showCommon(e, moduleLine);
    });
}

// A lookup that the check makes once for every row: prepared once per pass and run again with
// each row's values, since parsing the same text a hundred thousand times would be most of
// the check's work.
class RowLookup {
public:
    explicit RowLookup(QString sql) : sql_(std::move(sql)) {}

    // The number of rows the lookup finds for these values; `first` receives the first column
    // of the first of them.
    int run(const QVariantList& params, QVariant* first = nullptr) {
        if (!query_) {
            query_.emplace(Database::connection());
            query_->setForwardOnly(true);
            if (!query_->prepare(sql_)) {
                const AppError e = failure(query_->lastError());
                query_.reset();
                throw e;
            }
        }
        for (int i = 0; i < params.size(); ++i)
            query_->bindValue(i, params[i]);
        if (!query_->exec()) {
            const AppError e = failure(query_->lastError());
            query_->finish();
            throw e;
        }
        int count = 0;
        while (query_->next()) {
            if (count == 0 && first)
                *first = query_->value(0);
            ++count;
        }
        // Reset at once: a statement left open would hold back the commit of each deletion.
        query_->finish();
        return count;
    }

private:
    static AppError failure(const QSqlError& error) {
        const QString text = error.text().trimmed();
        return AppError(ErrNum::DatabaseFailure,
                        text.isEmpty() ? QStringLiteral("The database could not carry out the "
                                                        "operation.")
                                       : text);
    }

    QString sql_;
    std::optional<QSqlQuery> query_;
};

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

// One pass of the integrity step: every row of the table whose event row is missing is deleted.
void integPass(ErrorScope& err, const QString& table, Recordset& rows, const QString& noun) {
    qint32 checked = 0;
    qint32 deleted = 0;
    const bool opened = err([&] {
        rows.open(QStringLiteral("SELECT fldSessionNum FROM ") + table);
        checked = rows.recordCount();
    });
    RowLookup event(
        QStringLiteral("SELECT fldSessionNum FROM tblEventInfo WHERE fldSessionNum = ?"));
    // The pass deletes no event and nothing else writes meanwhile, so the answer for a key
    // holds for every later row of that key: each key is looked up once, in row order.
    QHash<QString, int> eventsOfKey;
    if (opened) {
        // After the last row is deleted the set stands at its end: no move is left to make.
        for (rows.moveFirst(); !rows.eof();) {
            // -1 while the event could not be looked up: such a row is never deleted.
            int events = -1;
            err([&] {
                const QVariant key = rows.field(QStringLiteral("fldSessionNum"));
                const QString known = key.isNull() ? QString() : key.toString();
                auto found = eventsOfKey.constFind(known);
                if (found == eventsOfKey.constEnd())
                    found = eventsOfKey.insert(known, event.run({key}));
                events = *found;
            });
            if (events == 0 && err([&] { rows.deleteCurrent(); }))
                ++deleted;
            if (!rows.eof())
                rows.moveNext();
        }
    }
    err([&] {
        Write_DB_Log(
            QStringLiteral("%1 %2 checked, %3 %2 deleted.").arg(checked).arg(noun).arg(deleted),
            DBLogFile);
    });
    rows.close();
}

// The score type and frame count of the current game of DBGameRs.
void checkGame(ErrorScope& err, RowLookup& frameLookup, const QVariant& eventKey,
               const QString& eventName, const QString& dateBowled) {
    QVariant gameNum;
    QVariant storedType;
    QVariant storedFrames;
    if (!err([&] {
            gameNum = DBGameRs.field(QStringLiteral("fldGameNum"));
            storedType = DBGameRs.field(QStringLiteral("fldScoreType"));
            storedFrames = DBGameRs.field(QStringLiteral("fldFrmsRecorded"));
        }))
        return;

    int frames = 0;
    QString scoreType;
    const bool counted = err([&] {
        QVariant first;
        frames = frameLookup.run({eventKey, gameNum}, &first);
        if (frames == 0) {
            scoreType = QStringLiteral("N");
        } else {
            // Only an empty first ball marks a line-score game; a Null there does not.
            const bool empty = !first.isNull() && first.toString().isEmpty();
            scoreType = empty ? QStringLiteral("L") : QStringLiteral("P");
        }
    });
    // Without the frame rows nothing is known about the game: it is left as it is.
    if (!counted)
        return;

    const QString game = QStringLiteral("Game number: ") + logText(gameNum) +
                         QStringLiteral(", Event: ") + eventName + QStringLiteral(", Date: ") +
                         dateBowled;
    if (differs(storedType, scoreType) && err([&] {
            DBGameRs.setField(QStringLiteral("fldScoreType"), scoreType);
            DBGameRs.update();
        })) {
        err([&] {
            Write_DB_Log(game + QStringLiteral(", score type changed to ") + scoreType, DBLogFile);
        });
    }
    if (differs(storedFrames, frames) && err([&] {
            DBGameRs.setField(QStringLiteral("fldFrmsRecorded"), frames);
            DBGameRs.update();
        })) {
        err([&] {
            Write_DB_Log(
                game + QStringLiteral(", frames recorded changed to ") + QString::number(frames),
                DBLogFile);
        });
    }
}

// The games of the current event of DBEventRs, then the event's game count.
void checkEvent(ErrorScope& err, RowLookup& frameLookup) {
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

    int games = 0;
    const bool counted = err([&] {
        DBGameRs.open(QStringLiteral("SELECT fldGameNum, fldScoreType, fldFrmsRecorded "
                                     "FROM tblGameInfo WHERE fldSessionNum = ? "
                                     "ORDER BY fldGameNum"),
                      {key});
        games = DBGameRs.recordCount();
    });
    if (counted)
        for (DBGameRs.moveFirst(); !DBGameRs.eof(); DBGameRs.moveNext())
            checkGame(err, frameLookup, key, name, dateBowled);
    DBGameRs.close();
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
    boxOncePerError(err);
    err([&] { Write_DB_Log(QStringLiteral("Checking database integrity."), DBLogFile); });
    // Frames before games, and only the event is tested.
    integPass(err, QStringLiteral("tblFrameInfo"), DBFrameRs, QStringLiteral("frames"));
    integPass(err, QStringLiteral("tblGameInfo"), DBGameRs, QStringLiteral("games"));
}

void Check_ScType() {
    ErrorScope err(QStringLiteral("DB_Utils, Check_ScType."));
    boxOncePerError(err);
    err([&] { Write_DB_Log(QStringLiteral("Checking game score types."), DBLogFile); });
    const bool opened = err([&] {
        DBEventRs.open(
            QStringLiteral("SELECT fldSessionNum, fldEventName, fldDateBowled, "
                           "fldGmsRecorded FROM tblEventInfo"));
    });
    // The first ball of a game's lowest frame number decides between pinfall and line score.
    RowLookup frameLookup(
        QStringLiteral("SELECT fldFirstBallRes FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                       "fldGameNum = ? ORDER BY fldFrameNum"));
    if (opened)
        for (DBEventRs.moveFirst(); !DBEventRs.eof(); DBEventRs.moveNext())
            checkEvent(err, frameLookup);
    DBEventRs.close();
    err([&] { Write_DB_Log(QStringLiteral("Game score type check complete."), DBLogFile); });
}

void Upd_Avg() {
    ErrorScope err(QStringLiteral("DB_Utils, Upd_Avg."));
    boxOncePerError(err);
    err([&] { Write_DB_Log(QStringLiteral("Updating event averages."), DBLogFile); });
    QList<qint32> keys;
    err([&] {
        DBEventRs.open(QStringLiteral("SELECT fldSessionNum FROM tblEventInfo"));
        if (DBEventRs.recordCount() == 0) {
            msgBox(QStringLiteral("No events in the database to process."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("No Events"));
            return;
        }
        keys.reserve(DBEventRs.recordCount());
        for (DBEventRs.moveFirst(); !DBEventRs.eof(); DBEventRs.moveNext())
            keys << DBEventRs.field(QStringLiteral("fldSessionNum")).toInt();
    });
    DBEventRs.close();
    // An event removed meanwhile is passed over in silence by the series update.
    for (qint32 key : keys)
        Update_Series(key);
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
    quiet([] { QSqlQuery(Database::connection()).exec(QStringLiteral("PRAGMA wal_checkpoint")); });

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
