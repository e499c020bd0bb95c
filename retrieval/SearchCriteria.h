#pragma once
// The criteria of the event and game searches without their screens: the fields each search
// offers, the operator phrases, the rules that turn a typed value into the value the query binds,
// and the query built from the rows. Fields and operators come only from these fixed lists and
// every value is a bound parameter, so nothing typed into a value box can change the query.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>

// How a field's value box is read.
enum class SearchKind { Text, Date, Number, EventType, LanePair };

// The operator phrases a field offers.
enum class SearchOps {
    Text,      // "is", "contains"
    Contains,  // "contains"
    Date,      // "is on", "is on or before", ...
    Number,    // "is equal to", "is less or equal to", ...
    Is,        // "is"
};

struct SearchField {
    QString caption;  // as the field list shows it
    QString field;    // the table's field
    SearchKind kind;
    SearchOps ops;
};

// A row's value as the query binds it; empty until a value box was left.
struct SearchValue {
    QVariant value;
    // A text to be found anywhere in the field ("contains" when the value was taken).
    bool anywhere = false;
    bool isEmpty() const { return !value.isValid(); }
};

// The query text with the values bound to its "?" placeholders, in order.
struct SearchQuery {
    QString text;
    QVariantList params;
};

namespace SearchCriteria {

// The eight fields of the event search and the two of the game search, in list order.
const QVector<SearchField>& eventFields();
const QVector<SearchField>& gameFields();

QStringList textOps();
QStringList dateOps();
QStringList numOps();
QStringList phrasesOf(SearchOps ops);
// The SQL operator a phrase stands for; empty for a phrase of no list.
QString sqlOperator(const QString& phrase);

// The kind of the field of that name among `fields`; a row without a field reads as text.
SearchKind kindOf(const QVector<SearchField>& fields, const QString& field);
// The caption of the field of that name among `fields`; empty for none.
QString captionOf(const QVector<SearchField>& fields, const QString& field);

// The value a box's text gives for a field of that kind under the row's SQL operator, or
// nothing when the text is refused (an event type not in the list, no date, no lane pair, a
// number past the range of a double).
std::optional<SearchValue> takeValue(SearchKind kind, const QString& sqlOp, const QString& text);

// The query over `table`: the rows 0 up to `critCount` - 1 (never past the last row) left to
// right, each complete criterion as "field operator ?" followed by its conjunction, with no
// parentheses, ordered by row 0's field. An incomplete row adds nothing, nor its conjunction.
SearchQuery buildQuery(const QString& table, const QStringList& fields, const QStringList& ops,
                       const QVector<SearchValue>& values, const QStringList& conjunctions,
                       int critCount);

}  // namespace SearchCriteria

// A lane pair L-R: the left lane odd, the right lane even and one more than the left, each read
// as the leading number of its side rounded to a whole number (5-6, 11-12, 99-100).
bool Check_Lane_Pair(const QString& text);
