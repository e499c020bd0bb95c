#include "retrieval/ReportRows.h"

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

}  // namespace

// A statement of the connection's cache over one table, run with its values bound and read
// row by row, each field converted as the table declares it.
class ReportRows::Statement {
public:
    // `sql` selects the fields of `fieldList` of `table`, in that order.
    // It holds no read lock once the walk is over, however it ends: the statement goes back
    // reset.
    Statement(const QString& sql, const QString& table, const QString& fieldList)
        : statement_(sql) {
        for (const QString& field : fieldList.split(QStringLiteral(", ")))
            types_ << Database::fieldType(table, field);
    }

    // Dates are bound as the ISO text they are stored as.
    void run(const QVariantList& values) {
        statement_.reset();  // a walk may have left the rows before their end
        for (int i = 0; i < values.size(); ++i)
            statement_.bindValue(i + 1, values[i]);
    }
    bool next() { return statement_.step(); }
    QVariant field(int position) const {
        return Database::fromStored(types_[position], statement_.columnValue(position));
    }
    void columns(int count, ::Statement::Column* out) const { statement_.columns(0, count, out); }
    FieldType type(int position) const { return types_[position]; }

private:
    ::Statement statement_;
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
    using Type = ::Statement::ColumnType;
    ::Statement::Column columns[5];
    frames_->columns(5, columns);
    frame.wholeNum = columns[0].type == Type::Integer;
    if (frame.wholeNum)
        frame.num = columns[0].integer;
    else
        frame.otherNum = frames_->field(0);
    std::optional<QByteArrayView>* texts[4] = {&frame.first, &frame.second, &frame.fill,
                                               &frame.marks};
    for (int i = 0; i < 4; ++i) {
        const ::Statement::Column& column = columns[i + 1];
        if (column.type == Type::Null) {
            texts[i]->reset();
        } else if (frames_->type(i + 1) == FieldType::Text &&
                   (column.type == Type::Text || column.type == Type::Blob)) {
            *texts[i] = column.text;
        } else {
            // A field declared otherwise, or a number in a text field: as the table converts it.
            converted_[i] = frames_->field(i + 1).toString().toUtf8();
            *texts[i] = QByteArrayView(converted_[i]);
        }
    }
    return true;
}
