#include "retrieval/ReportRows.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "retrieval/modLKPReportsInternal.h"

namespace {

// No index holds these event fields, so the event query reads the table in the order it does
// when it selects every field (a select of the keys alone may be read from an index instead,
// in that index's order).
const QString EventFieldList =
    QStringLiteral("fldSessionNum, fldDateBowled, fldNumGames, fldSeriesTot");
const QString GameFieldList = QStringLiteral("fldGameNum, fldGameScore, fldScoreType");
const QString FrameFieldList =
    QStringLiteral("fldFrameNum, fldFirstBallRes, fldSecondBallRes, fldFillBallRes, fldLineScore");
// The keys are bound, so one prepared statement serves every event and every game, each run
// on the index of its key.
const QString GamesOfEvent =
    QStringLiteral("SELECT %1 FROM tblGameInfo WHERE fldSessionNum = ? ORDER BY fldGameNum")
        .arg(GameFieldList);
const QString FramesOfGame = QStringLiteral(
                                 "SELECT %1 FROM tblFrameInfo WHERE fldSessionNum = ? AND "
                                 "fldGameNum = ? ORDER BY fldFrameNum")
                                 .arg(FrameFieldList);

// Dates are bound as the ISO text they are stored as.
QVariant bindable(const QVariant& value) {
    return value.typeId() == QMetaType::QDate ? QVariant(value.toDate().toString(Qt::ISODate))
                                              : value;
}

}  // namespace

// A statement of the connection's cache over one table, run with its values bound and read
// row by row, each field converted as the table declares it.
class ReportRows::Statement {
public:
    // `sql` selects the fields of `fieldList` of `table`, in that order.
    Statement(const QString& sql, const QString& table, const QString& fieldList)
        : query_(Database::cachedQuery(sql)) {
        for (const QString& field : fieldList.split(QStringLiteral(", ")))
            types_ << Database::fieldType(table, field);
    }
    // Holds no read lock once the walk is over, however it ends.
    ~Statement() { query_->finish(); }

    void run(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            query_->bindValue(i, bindable(values[i]));
        if (!query_->exec())
            throw failure();
    }
    bool next() {
        if (query_->next())
            return true;
        if (query_->lastError().isValid())
            throw failure();
        return false;
    }
    QVariant field(int position) const {
        return Database::fromStored(types_[position], query_->value(position));
    }

private:
    AppError failure() const {
        const QString text = query_->lastError().text().trimmed();
        return AppError(ErrNum::DatabaseFailure,
                        text.isEmpty()
                            ? QStringLiteral("The database could not carry out the operation.")
                            : text);
    }

    std::shared_ptr<QSqlQuery> query_;
    QVector<FieldType> types_;
};

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;

void ReportRows::openEvents() {
    events_ = std::make_unique<Statement>(eventQuerySelecting(EventFieldList),
                                          QStringLiteral("tblEventInfo"), EventFieldList);
    events_->run(RptSQL.params);
}

bool ReportRows::nextEvent(EventFields& event) {
    if (!events_->next())
        return false;
    event = {events_->field(0), events_->field(1), events_->field(2), events_->field(3)};
    return true;
}

void ReportRows::openGames(qint32 sessionNum) {
    if (!games_)
        games_ =
            std::make_unique<Statement>(GamesOfEvent, QStringLiteral("tblGameInfo"), GameFieldList);
    games_->run({sessionNum});
}

bool ReportRows::nextGame(GameFields& game) {
    if (!games_->next())
        return false;
    game = {games_->field(0), games_->field(1), games_->field(2)};
    return true;
}

void ReportRows::openFrames(qint32 sessionNum, qint16 gameNum) {
    if (!frames_)
        frames_ = std::make_unique<Statement>(FramesOfGame, QStringLiteral("tblFrameInfo"),
                                              FrameFieldList);
    frames_->run({sessionNum, int(gameNum)});
}

bool ReportRows::nextFrame(FrameFields& frame) {
    if (!frames_->next())
        return false;
    frame = {frames_->field(0), frames_->field(1), frames_->field(2), frames_->field(3),
             frames_->field(4)};
    return true;
}
