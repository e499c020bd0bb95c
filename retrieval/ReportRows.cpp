#include "retrieval/ReportRows.h"

#include <QDate>
#include <QStringList>
#include <QVector>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Statement.h"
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
class ReportRows::Query {
public:
    // `sql` selects the fields of `fieldList` of `table`, in that order.
    Query(const QString& sql, const QString& table, const QString& fieldList) : statement_(sql) {
        for (const QString& field : fieldList.split(QStringLiteral(", ")))
            types_ << Database::fieldType(table, field);
    }

    void run(const QVariantList& values) {
        statement_.reset();
        for (int i = 0; i < values.size(); ++i)
            statement_.bindValue(i + 1, bindable(values[i]));
    }
    bool next() { return statement_.step(); }
    QVariant field(int position) const {
        return Database::fromStored(types_[position], statement_.columnValue(position));
    }

private:
    Statement statement_;
    QVector<FieldType> types_;
};

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;

void ReportRows::openEvents() {
    events_ = std::make_unique<Query>(eventQuerySelecting(EventFieldList),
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
            std::make_unique<Query>(GamesOfEvent, QStringLiteral("tblGameInfo"), GameFieldList);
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
        frames_ =
            std::make_unique<Query>(FramesOfGame, QStringLiteral("tblFrameInfo"), FrameFieldList);
    frames_->run({sessionNum, int(gameNum)});
}

bool ReportRows::nextFrame(FrameFields& frame) {
    if (!frames_->next())
        return false;
    frame = {frames_->field(0), frames_->field(1), frames_->field(2), frames_->field(3),
             frames_->field(4)};
    return true;
}
