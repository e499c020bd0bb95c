#include "handheld/CDBFormat.h"

#include <QStringList>

#include "platform/Conversions.h"

namespace {

constexpr int MaxPosition = 32767;

// The 1-based position of the first `delim` at or after `from`, or 0.
int find(const QString& line, const QString& delim, int from) {
    if (from > line.size())
        return 0;
    const qsizetype i = line.indexOf(delim, from - 1);
    return i < 0 ? 0 : int(i) + 1;
}

qint16 position(int p) {
    if (p > MaxPosition)
        throw ScanError(ErrNum::Overflow,
                        QStringLiteral("Overflow: the line is longer than 32,767 characters"));
    return qint16(p);
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString rewrite(const QString& recordId, const QStringList& fields) {
    return recordId + QLatin1Char(',') + QLatin1String(CDB::DeletedMark) + QLatin1Char(',') +
           fields.join(QLatin1Char(','));
}

QString whole(qint16 value) {
    return QString::number(value);
}

}  // namespace

void ParseDBLine(qint16& start, qint16& endPos, QString& result, const QString& delim,
                 const QString& line) {
    if (delim.size() != 1)
        throw ScanError(5, QStringLiteral("The field delimiter must be one character"));
    if (start < 1)
        throw ScanError(5, QStringLiteral("No position to search from"));
    const int p1 = find(line, delim, start);
    if (p1 == 0)
        throw ScanError(5, QStringLiteral("No delimiter found"));
    const int p2 = find(line, delim, p1 + 1);
    if (p2 == 0) {
        position(p1);
        result = line.mid(p1);
        endPos = 0;
    } else {
        position(p2);
        result = line.mid(p1, p2 - p1 - 1);
        endPos = qint16(p2);
    }
    start = position(endPos + 1);
}

namespace CDB {

bool isHeaderLine(const QString& line) {
    return line.startsWith(QLatin1Char('#'));
}

bool declaresCount(const QString& line) {
    return isHeaderLine(line) && line.contains(QLatin1String("RECCNT"));
}

qint32 recordCount(const QString& line) {
    return Conv::toLong(Conv::val(line.mid(9)));
}

double number(const QString& raw) {
    return Conv::val(raw);
}

qint16 integer(const QString& raw) {
    return Conv::toInteger(Conv::val(raw));
}

QString numberText(double value) {
    return Conv::numText(value);
}

RecordHead readRecordHead(const QString& line, const QString& where) {
    if (line.size() < 17)
        throw AppError(5, where + QStringLiteral(": the line is too short to hold a record id and "
                                                 "attribute"));
    return {line.left(10), line.mid(11, 6)};
}

FieldScanner::FieldScanner(const QString& line, qint16 firstStart, QString where)
    : line_(line), where_(std::move(where)), start_(firstStart) {}

QString FieldScanner::number() {
    // A number field is searched from the delimiter that closed the field before it.
    if (field_ > 0)
        start_ = endPos_;
    return next(QStringLiteral(","), true);
}

QString FieldScanner::text() {
    return next(QStringLiteral("\""), false);
}

QString FieldScanner::next(const QString& delim, bool isNumber) {
    ++field_;
    // After a field that ran to the end of the line nothing is left to read: a text field
    // would otherwise be searched for from the start of the line again.
    const bool ended = field_ > 1 && endPos_ == 0;
    if (ended || (isNumber && start_ < 1))
        throw endsBefore();
    QString result;
    try {
        ParseDBLine(start_, endPos_, result, delim, line_);
    } catch (const ScanError& e) {
        if (e.number() == ErrNum::Overflow)
            throw ScanError(e.number(), where_ + QStringLiteral(": ") + e.description());
        throw endsBefore();
    }
    return result;
}

ScanError FieldScanner::endsBefore() const {
    return ScanError(
        5, where_ + QStringLiteral(": the record ends before field ") + QString::number(field_));
}

void readEventHead(FieldScanner& scan, Event& event) {
    event.eventId = scan.number();
    event.name = scan.text();
    event.dateText = scan.text();
}

void readEventRest(FieldScanner& scan, Event& event) {
    event.type = scan.text();
    event.centerName = scan.text();
    event.centerLoc = scan.text();
    event.comment = scan.text();
    event.numGames = integer(scan.number());
    event.average = number(scan.number());
    event.total = integer(scan.number());
}

QString eventRewriteLine(const QString& recordId, const Event& event) {
    return rewrite(recordId,
                   {event.eventId, quoted(event.name), quoted(event.dateText),
                    quoted(event.centerName), quoted(event.centerLoc), quoted(event.comment),
                    whole(event.numGames), numberText(event.average), whole(event.total)});
}

void readGameHead(FieldScanner& scan, Game& game) {
    game.gameId = scan.number();
    game.eventId = scan.number();
}

void readGameRest(FieldScanner& scan, Game& game) {
    game.gameNum = integer(scan.number());
    game.score = integer(scan.number());
    game.unused = integer(scan.number());
    game.leftLane = integer(scan.number());
    game.rightLane = integer(scan.number());
    game.startLane = integer(scan.number());
    game.lanePair = scan.text();
    game.scoreType = scan.text();
    game.laneCond = scan.text();
    game.comment = scan.text();
}

QString gameRewriteLine(const QString& recordId, const Game& game) {
    return rewrite(recordId, {game.gameId, game.eventId, whole(game.gameNum), whole(game.score),
                              whole(game.leftLane), whole(game.rightLane), whole(game.startLane),
                              quoted(game.lanePair), quoted(game.scoreType), quoted(game.laneCond),
                              quoted(game.comment)});
}

void readFrameHead(FieldScanner& scan, Frame& frame) {
    frame.field1 = scan.number();
    frame.eventId = scan.number();
    frame.gameId = scan.number();
    frame.frameNum = integer(scan.number());
    frame.gameNum = integer(scan.number());
}

void readFrameRest(FieldScanner& scan, Frame& frame) {
    frame.lane = integer(scan.number());
    frame.ballUsed = scan.text();
    frame.footPos = scan.text();
    frame.target = scan.text();
    frame.firstBall = scan.text();
    frame.secondBall = scan.text();
    frame.fillBall = scan.text();
    frame.lineScore = scan.text();
    frame.comment = scan.text();
}

QString frameRewriteLine(const QString& recordId, const Frame& frame) {
    return rewrite(recordId, {frame.field1, frame.eventId, frame.gameId, whole(frame.frameNum),
                              whole(frame.gameNum), whole(frame.lane), quoted(frame.ballUsed),
                              quoted(frame.footPos), quoted(frame.target), quoted(frame.firstBall),
                              quoted(frame.secondBall), quoted(frame.fillBall),
                              quoted(frame.lineScore), quoted(frame.comment)});
}

}  // namespace CDB
