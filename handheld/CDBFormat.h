#pragma once
// The line format of the handheld's export files (tblEvent.cdb, tblGame.cdb, tblFrame.cdb):
// header lines and their record count, the field scanner, the number rule, the three record
// layouts and the rewrite lines that mark imported records deleted. Pure functions over one
// line: nothing here touches a file or the database.

#include <QString>
#include <QStringView>
#include <optional>

#include "platform/AppError.h"

// A failure of the field scanner; the import reports it under the scanner's own name.
class ScanError : public AppError {
public:
    using AppError::AppError;
};

// The field scanner. Positions are 1-based and 16-bit. Finds the first `delim` at or after
// `start` (p1) and the next one after it (p2); `result` becomes the text between them, or from
// p1 + 1 to the end of the line when there is no p2; `endPos` becomes p2 (0 when the field ran
// to the end of the line) and `start` becomes `endPos` + 1. Raises ScanError when `start` is no
// position of the line, when no `delim` is found from `start` on, or when a position passes
// 32,767. Never reads outside the line.
void ParseDBLine(qint16& start, qint16& endPos, QString& result, const QString& delim,
                 const QString& line);

namespace CDB {

inline constexpr const char* DeletedMark = "0x0002";
// Where the first field's search begins: both find the comma at character 18.
inline constexpr qint16 EventFirstStart = 13;
inline constexpr qint16 GameFirstStart = 17;
inline constexpr qint16 FrameFirstStart = 17;

bool isHeaderLine(QStringView line);
// A header line that declares the number of records ("RECCNT", upper case, anywhere).
bool declaresCount(QStringView line);
// The count a RECCNT line declares: the number read from its tenth character on. Raises the
// overflow error beyond 32 bits.
qint32 recordCount(QStringView line);
// The same, the overflow error naming the file and the line; a line without a number, or with
// a count below 0, raises an error naming them too.
qint32 recordCount(QStringView line, const char* file, int lineNumber);

// The count line of a file and the header lines around it, taken line by line: the handheld
// starts every export with a count line, and the program's rewrites keep it, so a file without a
// whole one was cut short or is no export, and its records cannot be known whole. The header
// lines before the first record are all taken; after them, only until a count line is found. A
// count line that holds no number would read as 0 and end the reading at once; one below 0 would
// hold the file to no number of records.
class CountLineCheck {
public:
    // Takes the next line of the file and whether a line end followed it; false once nothing
    // more of the file is needed.
    bool take(QStringView line, bool ended);
    // What keeps the file's count from being known, as an error naming the file; nothing when a
    // whole count line was found.
    std::optional<AppError> fault(const char* file) const;

private:
    int lines_ = 0;
    bool inHeader_ = true;
    // The first line of each kind, 0 for none.
    int countLine_ = 0;
    int numberless_ = 0;
    int negative_ = 0;
    qint32 negativeCount_ = 0;
    int lineFeed_ = 0;
    int cut_ = 0;
    // A file saved as UTF-8 text by an editor: its first line begins with three bytes more.
    bool byteOrderMark_ = false;
};

// The number rule: the leading number of the text ("12abc" 12, "abc" 0, "" 0); past a
// double's range it raises the overflow error.
double number(QStringView raw);
// A 16-bit column's value: the number rounded half to even; raises the overflow error when it
// does not fit.
qint16 integer(QStringView raw);
// A number as a rewrite line writes it: up to 15 significant digits, no trailing zeros.
QString numberText(double value);

// Characters 1-10 and 12-17 of a record line, as owned text or as views into the line.
template <class Text>
struct RecordHeadOf {
    Text recordId;
    Text attribute;
    bool deleted() const { return attribute == QLatin1String(DeletedMark); }
};
using RecordHead = RecordHeadOf<QString>;
using RecordHeadView = RecordHeadOf<QStringView>;
// Where a line stands, as error messages name it: "Line 4 of tblEvent.cdb".
QString lineName(const char* file, int lineNumber);
// Raises an error naming the file and line when the line is too short to hold a record id and
// an attribute, or when it holds a NUL character anywhere: a NUL would end the text where the
// engine and other programs compare it, so such a file is refused, not stored. The views of a
// RecordHeadView are valid while the line is.
template <class Text = QString>
RecordHeadOf<Text> readRecordHead(QStringView line, const char* file, int lineNumber);

enum class Kind { Event, Game, Frame };
// Whether the last record line of a file is known to be whole: it holds every field of its kind,
// each text field closed by its quote. A cut may be followed by a line end all the same. An
// event record ends in a number, which a cut leaves a number, so without its line end it is
// never known whole.
bool knownWhole(QStringView line, Kind kind, bool ended);

// Takes the fields of one record line in order, the way the readers call the scanner: a number
// field's search starts at the delimiter that closed the field before it, a text field's where
// the scanner left off. A field that the line ends before raises ScanError naming the file, the
// line and the field. The views it gives are valid while the line is.
class FieldScanner {
public:
    FieldScanner(QStringView line, qint16 firstStart, const char* file, int lineNumber);
    QStringView numberView();
    QString number() { return numberView().toString(); }
    // A number field for a 16-bit column; its overflow error names the file, line and field.
    qint16 integer();
    // A number field kept as a double; a number past a double's range raises the overflow
    // error naming the file, line and field.
    double real();
    QStringView textView();
    QString text() { return textView().toString(); }
    int fieldsRead() const { return field_; }
    // Whether the field read last ended at a delimiter: a text field at its closing quote.
    bool lastFieldClosed() const { return endPos_ != 0; }

private:
    QStringView next(QChar delim, bool isNumber);
    ScanError endsBefore() const;
    // The next number field converted, or the overflow naming the line, the field and `range`.
    template <class Convert>
    auto converted(Convert convert, const char* range);

    QStringView line_;
    const char* file_;
    int lineNumber_;
    qint16 start_;
    qint16 endPos_ = 0;
    int field_ = 0;
};

// The records' text fields, owned (Event, Game, Frame) or as views into the line the scanner
// read (GameView, FrameView): a view is valid while the line is.

// Event record: 10 fields.
struct Event {
    QString eventId;  // field 1, raw text
    QString name;
    QString dateText;  // as read, or as re-entered by the user
    QString type;      // as sent; stored in upper case
    QString centerName;
    QString centerLoc;
    QString comment;
    qint16 numGames = 0;
    double average = 0.0;
    qint16 total = 0;
};
// Fields 1 to 3 (event id, name, date text), read before the duplicate test.
void readEventHead(FieldScanner& scan, Event& event);
// Fields 4 to 10, converted.
void readEventRest(FieldScanner& scan, Event& event);
// Nine fields: the type is left out.
QString eventRewriteLine(const QString& recordId, const Event& event);

// Game record: 12 fields.
template <class Text>
struct GameRecord {
    Text gameId;   // field 1, raw
    Text eventId;  // field 2, raw
    qint16 gameNum = 0;
    qint16 score = 0;
    qint16 unused = 0;  // field 5: converted and dropped
    qint16 leftLane = 0;
    qint16 rightLane = 0;
    qint16 startLane = 0;
    Text lanePair;
    Text scoreType;
    Text laneCond;
    Text comment;
};
using Game = GameRecord<QString>;
using GameView = GameRecord<QStringView>;
// Fields 1 and 2, raw, read before the deletion test.
template <class Text>
void readGameHead(FieldScanner& scan, GameRecord<Text>& game);
// Fields 3 to 12, converted.
template <class Text>
void readGameRest(FieldScanner& scan, GameRecord<Text>& game);
// Eleven fields: field 5 is left out.
template <class Text>
QString gameRewriteLine(QStringView recordId, const GameRecord<Text>& game);
inline QString gameRewriteLine(const QString& recordId, const Game& game) {
    return gameRewriteLine(QStringView(recordId), game);
}

// Frame record: 14 fields.
template <class Text>
struct FrameRecord {
    Text field1;   // raw, copied to the rewrite line
    Text eventId;  // field 2, raw
    Text gameId;   // field 3, raw
    qint16 frameNum = 0;
    qint16 gameNum = 0;
    qint16 lane = 0;
    Text ballUsed;
    Text footPos;
    Text target;
    Text firstBall;
    Text secondBall;
    Text fillBall;
    Text lineScore;
    Text comment;
};
using Frame = FrameRecord<QString>;
using FrameView = FrameRecord<QStringView>;
// Fields 1 to 5, the frame and game numbers converted, read before the deletion test.
template <class Text>
void readFrameHead(FieldScanner& scan, FrameRecord<Text>& frame);
// Fields 6 to 14, the lane converted.
template <class Text>
void readFrameRest(FieldScanner& scan, FrameRecord<Text>& frame);
// All fourteen fields.
template <class Text>
QString frameRewriteLine(QStringView recordId, const FrameRecord<Text>& frame);
inline QString frameRewriteLine(const QString& recordId, const Frame& frame) {
    return frameRewriteLine(QStringView(recordId), frame);
}

}  // namespace CDB
