#include "handheld/CDBFormat.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <type_traits>

#include "platform/Conversions.h"

namespace {

constexpr int MaxPosition = 32767;

// A field as the record keeps it: a copy, or the view itself.
template <class Text>
Text kept(QStringView field) {
    if constexpr (std::is_same_v<Text, QString>)
        return field.toString();
    else
        return field;
}

// The place of the first `c` in the line at or after `from` (from 0), or -1. A plain scan:
// QStringView::indexOf of one character goes through the search for a whole string, which cost
// more than the rest of reading a record line.
qsizetype indexOf(QStringView line, char16_t c, qsizetype from = 0) {
    const char16_t* begin = line.utf16();
    const char16_t* end = begin + line.size();
    const char16_t* hit = std::find(begin + from, end, c);
    return hit == end ? -1 : hit - begin;
}

// The 1-based position of the first `delim` at or after `from`, or 0.
int find(QStringView line, QChar delim, int from) {
    if (from > line.size())
        return 0;
    const qsizetype i = indexOf(line, delim.unicode(), from - 1);
    return i < 0 ? 0 : int(i) + 1;
}

qint16 position(int p) {
    if (p > MaxPosition)
        throw ScanError(ErrNum::Overflow,
                        QStringLiteral("Overflow: the line is longer than 32,767 characters"));
    return qint16(p);
}

// A rewrite line: the record id, the deletion mark and the fields; a field marked `quoted`
// is a text field. Written straight into the line's characters: a run rewrites every record it
// adds, and the appends of a string cost more than the rest of the line's work.
class RewriteLine {
public:
    explicit RewriteLine(QStringView recordId) : line_(160, Qt::Uninitialized) {
        put(recordId);
        put(u',');
        putLatin1(QLatin1StringView(CDB::DeletedMark));
    }
    RewriteLine& raw(QStringView field) {
        put(u',');
        put(field);
        return *this;
    }
    RewriteLine& number(qint16 value) {
        char digits[8];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        put(u',');
        putLatin1(QLatin1StringView(digits, written.ptr - digits));
        return *this;
    }
    RewriteLine& quoted(QStringView text) {
        room(text.size() + 3);
        put(u',');
        put(u'"');
        put(text);
        put(u'"');
        return *this;
    }
    QString text() {
        line_.truncate(size_);
        return std::move(line_);
    }

private:
    void room(qsizetype more) {
        if (size_ + more > line_.size())
            line_.resize(qMax(line_.size() * 2, size_ + more));
    }
    void put(char16_t c) {
        room(1);
        line_.data()[size_++] = QChar(c);
    }
    void put(QStringView piece) {
        room(piece.size());
        std::copy_n(piece.data(), piece.size(), line_.data() + size_);
        size_ += piece.size();
    }
    void putLatin1(QLatin1StringView piece) {
        room(piece.size());
        QChar* to = line_.data() + size_;
        for (const char c : piece)
            *to++ = QLatin1Char(c);
        size_ += piece.size();
    }

    QString line_;
    qsizetype size_ = 0;
};

// ParseDBLine over views: `result` becomes a view into the line.
void scanField(qint16& start, qint16& endPos, QStringView& result, QChar delim, QStringView line) {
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

}  // namespace

void ParseDBLine(qint16& start, qint16& endPos, QString& result, const QString& delim,
                 const QString& line) {
    if (delim.size() != 1)
        throw ScanError(5, QStringLiteral("The field delimiter must be one character"));
    QStringView field;
    scanField(start, endPos, field, delim.at(0), line);
    result = field.toString();
}

namespace CDB {

bool isHeaderLine(QStringView line) {
    return line.startsWith(QLatin1Char('#'));
}

bool declaresCount(QStringView line) {
    return isHeaderLine(line) && line.contains(QLatin1String("RECCNT"));
}

qint32 recordCount(QStringView line) {
    return Conv::toLong(Conv::val(line.mid(9)));
}

namespace {

// Whether the number rule finds a number at the start of the text, as a count needs one: "" and
// "abc" read as 0 but hold none.
bool holdsNumber(QStringView text) {
    qsizetype i = 0;
    const auto blanks = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r'))
            ++i;
    };
    blanks();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    blanks();
    if (i < text.size() && text[i] == u'.')
        ++i;
    blanks();
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

const QString CountLine = QStringLiteral("count line (# RECCNT= and the number of its records)");

AppError noNumber(const char* file, int lineNumber) {
    return AppError(5, QStringLiteral("%1: the count line holds no number of records")
                           .arg(lineName(file, lineNumber)));
}

// A count below 0 declares no number of records: the reading would hold the file to nothing, and
// a file cut anywhere after its header would pass for whole.
AppError negativeCount(const char* file, int lineNumber, qint32 count) {
    return AppError(5, QStringLiteral("%1: the count line declares a number of records below 0 "
                                      "(%2)")
                           .arg(lineName(file, lineNumber))
                           .arg(count));
}

// The count of a line that holds a number, or 0 past the 32-bit range: the readers refuse such a
// count, naming the overflow.
qint32 countOrZero(QStringView line) {
    try {
        return recordCount(line);
    } catch (const AppError&) {
        return 0;
    }
}

}  // namespace

bool CountLineCheck::take(QStringView line, bool ended) {
    ++lines_;
    // The three bytes that mark UTF-8 text, read in the handheld's code page.
    if (lines_ == 1 && line.startsWith(u"\u00EF\u00BB\u00BF"))
        byteOrderMark_ = true;
    if (!isHeaderLine(line)) {
        inHeader_ = inHeader_ && line.isEmpty();
        return !byteOrderMark_ && (inHeader_ || countLine_ == 0);
    }
    const auto first = [this](int& kind) {
        if (kind == 0)
            kind = lines_;
    };
    // A line feed alone is no line end here: a file whose lines end so is one long line.
    if (line.contains(QLatin1Char('\n')))
        first(lineFeed_);
    if (!ended)
        first(cut_);
    if (declaresCount(line)) {
        const bool number = holdsNumber(line.mid(9));
        const qint32 count = number ? countOrZero(line) : 0;
        if (count < 0 && negative_ == 0)
            negativeCount_ = count;
        first(!number ? numberless_ : count < 0 ? negative_ : countLine_);
    }
    return (inHeader_ || countLine_ == 0) && lineFeed_ == 0 && cut_ == 0 && numberless_ == 0 &&
           negative_ == 0 && !byteOrderMark_;
}

std::optional<AppError> CountLineCheck::fault(const char* file) const {
    const QString name = QLatin1String(file);
    if (lines_ == 0)
        return AppError(62, QStringLiteral("Input past end of file: %1 is empty: it holds no %2")
                                .arg(name, CountLine));
    if (byteOrderMark_)
        return AppError(5, QStringLiteral("%1 begins with a byte order mark (the bytes EF BB BF), "
                                          "which the handheld never writes: its first line is "
                                          "no header line")
                               .arg(name));
    if (lineFeed_ != 0)
        return AppError(5, QStringLiteral("%1 ends its lines with a line feed alone (LF), not "
                                          "with a carriage return and line feed (CR LF): its "
                                          "header lines run together into one line")
                               .arg(name));
    if (cut_ != 0)
        return AppError(62, QStringLiteral("Input past end of file: %1 ends inside its header "
                                           "line %2: the file was cut short")
                                .arg(name)
                                .arg(cut_));
    if (numberless_ != 0)
        return noNumber(file, numberless_);
    if (negative_ != 0)
        return negativeCount(file, negative_, negativeCount_);
    if (countLine_ == 0)
        return AppError(5, QStringLiteral("%1 has no %2").arg(name, CountLine));
    return std::nullopt;
}

double number(QStringView raw) {
    return Conv::val(raw);
}

qint16 integer(QStringView raw) {
    return Conv::toInteger(Conv::val(raw));
}

QString numberText(double value) {
    return Conv::numText(value);
}

QString lineName(const char* file, int lineNumber) {
    return QStringLiteral("Line ") + QString::number(lineNumber) + QStringLiteral(" of ") +
           QLatin1String(file);
}

template <class Text>
RecordHeadOf<Text> readRecordHead(QStringView line, const char* file, int lineNumber) {
    if (line.size() < 17)
        throw AppError(5, lineName(file, lineNumber) +
                              QStringLiteral(": the line is too short to hold a record id and "
                                             "attribute"));
    if (const qsizetype nul = indexOf(line, u'\0'); nul >= 0)
        throw AppError(5, lineName(file, lineNumber) +
                              QStringLiteral(": character %1 is a NUL character").arg(nul + 1));
    return {kept<Text>(line.left(10)), kept<Text>(line.mid(11, 6))};
}
template RecordHead readRecordHead<QString>(QStringView, const char*, int);
template RecordHeadView readRecordHead<QStringView>(QStringView, const char*, int);

namespace {
// The overflow error of a number past its range, naming where it stands and what it holds (cut
// short: a hostile file may hold a field of any length).
AppError pastRange(const AppError& error, const QString& where, const QString& what,
                   QStringView raw, const char* range) {
    QString shown = raw.trimmed().toString();
    if (shown.size() > 20)
        shown = shown.left(20) + QStringLiteral("...");
    return AppError(error.number(), where + QStringLiteral(": ") + error.description() +
                                        QStringLiteral(": ") + what + QStringLiteral(" (") + shown +
                                        QStringLiteral(") is past the range ") +
                                        QLatin1String(range));
}
}  // namespace

qint32 recordCount(QStringView line, const char* file, int lineNumber) {
    if (!holdsNumber(line.mid(9)))
        throw noNumber(file, lineNumber);
    qint32 count = 0;
    try {
        count = recordCount(line);
    } catch (const AppError& e) {
        throw pastRange(e, lineName(file, lineNumber), QStringLiteral("the record count"),
                        line.mid(9), "-2,147,483,648 to 2,147,483,647");
    }
    if (count < 0)
        throw negativeCount(file, lineNumber, count);
    return count;
}

FieldScanner::FieldScanner(QStringView line, qint16 firstStart, const char* file, int lineNumber)
    : line_(line), file_(file), lineNumber_(lineNumber), start_(firstStart) {}

QStringView FieldScanner::numberView() {
    // A number field is searched from the delimiter that closed the field before it.
    if (field_ > 0)
        start_ = endPos_;
    return next(QLatin1Char(','), true);
}

template <class Convert>
auto FieldScanner::converted(Convert convert, const char* range) {
    const QStringView raw = numberView();
    try {
        return convert(raw);
    } catch (const AppError& e) {
        // An AppError, not a ScanError: the reader that converts the field reports it.
        throw pastRange(e, lineName(file_, lineNumber_),
                        QStringLiteral("field ") + QString::number(field_), raw, range);
    }
}

qint16 FieldScanner::integer() {
    return converted(CDB::integer, "-32,768 to 32,767");
}

double FieldScanner::real() {
    return converted(CDB::number, "-1.79769313486232E+308 to 1.79769313486232E+308");
}

QStringView FieldScanner::textView() {
    return next(QLatin1Char('"'), false);
}

QStringView FieldScanner::next(QChar delim, bool isNumber) {
    ++field_;
    // After a field that ran to the end of the line nothing is left to read: a text field
    // would otherwise be searched for from the start of the line again.
    const bool ended = field_ > 1 && endPos_ == 0;
    if (ended || (isNumber && start_ < 1))
        throw endsBefore();
    QStringView result;
    try {
        scanField(start_, endPos_, result, delim, line_);
    } catch (const ScanError& e) {
        if (e.number() == ErrNum::Overflow)
            throw ScanError(e.number(),
                            lineName(file_, lineNumber_) + QStringLiteral(": ") + e.description());
        throw endsBefore();
    }
    return result;
}

bool knownWhole(QStringView line, Kind kind, bool ended) {
    if ((kind == Kind::Event && !ended) || line.size() < 13)
        return false;
    // The fields of each kind: an event's number, texts and numbers; a game's and a frame's
    // numbers, then texts, the last a text.
    struct Fields {
        qint16 firstStart;
        int numbers;
        int texts;
        int lastNumbers;
    };
    const Fields fields = kind == Kind::Event  ? Fields{EventFirstStart, 1, 6, 3}
                          : kind == Kind::Game ? Fields{GameFirstStart, 8, 4, 0}
                                               : Fields{FrameFirstStart, 6, 8, 0};
    FieldScanner scan(line, fields.firstStart, "", 0);
    try {
        for (int i = 0; i < fields.numbers; ++i)
            scan.numberView();
        for (int i = 0; i < fields.texts; ++i)
            scan.textView();
        for (int i = 0; i < fields.lastNumbers; ++i)
            scan.numberView();
    } catch (const ScanError&) {
        return false;
    }
    return fields.lastNumbers > 0 || scan.lastFieldClosed();
}

ScanError FieldScanner::endsBefore() const {
    return ScanError(5, lineName(file_, lineNumber_) +
                            QStringLiteral(": the record ends before field ") +
                            QString::number(field_));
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
    event.numGames = scan.integer();
    event.average = scan.real();
    event.total = scan.integer();
}

QString eventRewriteLine(const QString& recordId, const Event& event) {
    return RewriteLine(recordId)
        .raw(event.eventId)
        .quoted(event.name)
        .quoted(event.dateText)
        .quoted(event.centerName)
        .quoted(event.centerLoc)
        .quoted(event.comment)
        .number(event.numGames)
        .raw(numberText(event.average))
        .number(event.total)
        .text();
}

template <class Text>
void readGameHead(FieldScanner& scan, GameRecord<Text>& game) {
    game.gameId = kept<Text>(scan.numberView());
    game.eventId = kept<Text>(scan.numberView());
}

template <class Text>
void readGameRest(FieldScanner& scan, GameRecord<Text>& game) {
    game.gameNum = scan.integer();
    game.score = scan.integer();
    game.unused = scan.integer();
    game.leftLane = scan.integer();
    game.rightLane = scan.integer();
    game.startLane = scan.integer();
    game.lanePair = kept<Text>(scan.textView());
    game.scoreType = kept<Text>(scan.textView());
    game.laneCond = kept<Text>(scan.textView());
    game.comment = kept<Text>(scan.textView());
}

template <class Text>
QString gameRewriteLine(QStringView recordId, const GameRecord<Text>& game) {
    return RewriteLine(recordId)
        .raw(game.gameId)
        .raw(game.eventId)
        .number(game.gameNum)
        .number(game.score)
        .number(game.leftLane)
        .number(game.rightLane)
        .number(game.startLane)
        .quoted(game.lanePair)
        .quoted(game.scoreType)
        .quoted(game.laneCond)
        .quoted(game.comment)
        .text();
}

template <class Text>
void readFrameHead(FieldScanner& scan, FrameRecord<Text>& frame) {
    frame.field1 = kept<Text>(scan.numberView());
    frame.eventId = kept<Text>(scan.numberView());
    frame.gameId = kept<Text>(scan.numberView());
    frame.frameNum = scan.integer();
    frame.gameNum = scan.integer();
}

template <class Text>
void readFrameRest(FieldScanner& scan, FrameRecord<Text>& frame) {
    frame.lane = scan.integer();
    frame.ballUsed = kept<Text>(scan.textView());
    frame.footPos = kept<Text>(scan.textView());
    frame.target = kept<Text>(scan.textView());
    frame.firstBall = kept<Text>(scan.textView());
    frame.secondBall = kept<Text>(scan.textView());
    frame.fillBall = kept<Text>(scan.textView());
    frame.lineScore = kept<Text>(scan.textView());
    frame.comment = kept<Text>(scan.textView());
}

template <class Text>
QString frameRewriteLine(QStringView recordId, const FrameRecord<Text>& frame) {
    return RewriteLine(recordId)
        .raw(frame.field1)
        .raw(frame.eventId)
        .raw(frame.gameId)
        .number(frame.frameNum)
        .number(frame.gameNum)
        .number(frame.lane)
        .quoted(frame.ballUsed)
        .quoted(frame.footPos)
        .quoted(frame.target)
        .quoted(frame.firstBall)
        .quoted(frame.secondBall)
        .quoted(frame.fillBall)
        .quoted(frame.lineScore)
        .quoted(frame.comment)
        .text();
}

// The records as the tests and the readers keep them: owned, and as views into the line.
template void readGameHead(FieldScanner&, Game&);
template void readGameHead(FieldScanner&, GameView&);
template void readGameRest(FieldScanner&, Game&);
template void readGameRest(FieldScanner&, GameView&);
template QString gameRewriteLine(QStringView, const Game&);
template QString gameRewriteLine(QStringView, const GameView&);
template void readFrameHead(FieldScanner&, Frame&);
template void readFrameHead(FieldScanner&, FrameView&);
template void readFrameRest(FieldScanner&, Frame&);
template void readFrameRest(FieldScanner&, FrameView&);
template QString frameRewriteLine(QStringView, const Frame&);
template QString frameRewriteLine(QStringView, const FrameView&);

}  // namespace CDB
