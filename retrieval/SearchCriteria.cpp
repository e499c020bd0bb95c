/*
 * Turns a search screen's rows into one query with bound values. The fixed field tables and phrase
 * lists fill the screen's lists, and sqlOperator maps a chosen phrase to its SQL operator.
 * takeValue checks and converts a box's text for the field's kind. buildQuery joins the complete
 * rows left to right, sends string values through the folded text conditions and binds every value
 * in row order.
 */
#include "retrieval/SearchCriteria.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/Regional.h"

namespace SearchCriteria {

namespace {

// The operator that "contains" maps to; textCondition and boundText compare against it to tell a
// contains row from the rest.
const QString Like = QStringLiteral("LIKE");

// A text criterion ignores letter case beyond A-Z and needs no pattern: "contains" is a
// substring test of the folded texts, so a value of any length or of any characters is searched
// for as typed. A value taken for "contains" is found anywhere in the field; compared with "is"
// later, it is compared as it was taken, with "%" before and after it.
QString textCondition(const QString& field, const QString& op, const SearchValue& v) {
    // The event type and lane pair fields offer only "is", so their string values take the folded
    // equality. The plain last form is left for string rows under any other operator.
    if (op == Like && v.anywhere)
        return QStringLiteral("lk_contains(%1, ?)").arg(field);
    // "is", and "contains" over a value taken for "is", which holds no pattern.
    if (op == Like || op == QLatin1String("="))
        return QStringLiteral("lk_fold(%1) = lk_fold(?)").arg(field);
    return field + QLatin1Char(' ') + op + QStringLiteral(" ?");
}

// Example: "Open" taken under contains and then switched to "is" binds "%Open%" for the folded
// equality. Kept under contains, it binds "Open" for lk_contains. Taken under "is", it binds
// "Open" whatever the operator.
QVariant boundText(const SearchValue& v, const QString& op) {
    const QString text = v.value.toString();
    if (v.anywhere && op != Like)
        return QStringLiteral("%") + text + QStringLiteral("%");
    return text;
}

}  // namespace

// Built on the first call and shared after it. The order is the order of the screen's field list,
// and SearchScreen indexes blnFldUsed by the same position, so inserting a field shifts every
// index after it.
const QVector<SearchField>& eventFields() {
    static const QVector<SearchField> fields = {
        {QStringLiteral("Center Name"), QStringLiteral("fldCenterName"), SearchKind::Text,
         SearchOps::Text},
        {QStringLiteral("Comment"), QStringLiteral("fldComment"), SearchKind::Text,
         SearchOps::Contains},
        {QStringLiteral("Date Bowled"), QStringLiteral("fldDateBowled"), SearchKind::Date,
         SearchOps::Date},
        {QStringLiteral("Event Name"), QStringLiteral("fldEventName"), SearchKind::Text,
         SearchOps::Text},
        {QStringLiteral("Event Type"), QStringLiteral("fldEventType"), SearchKind::EventType,
         SearchOps::Is},
        {QStringLiteral("Number of Games"), QStringLiteral("fldNumGames"), SearchKind::Number,
         SearchOps::Number},
        {QStringLiteral("Series Average"), QStringLiteral("fldSeriesAvg"), SearchKind::Number,
         SearchOps::Number},
        {QStringLiteral("Series Total"), QStringLiteral("fldSeriesTot"), SearchKind::Number,
         SearchOps::Number},
    };
    return fields;
}

const QVector<SearchField>& gameFields() {
    static const QVector<SearchField> fields = {
        {QStringLiteral("Game Score"), QStringLiteral("fldGameScore"), SearchKind::Number,
         SearchOps::Number},
        {QStringLiteral("Lane Pair"), QStringLiteral("fldLanePair"), SearchKind::LanePair,
         SearchOps::Is},
    };
    return fields;
}

QStringList textOps() {
    return {QStringLiteral("is"), QStringLiteral("contains")};
}

QStringList dateOps() {
    return {QStringLiteral("is on"), QStringLiteral("is on or before"),
            QStringLiteral("is on or after"), QStringLiteral("is before"),
            QStringLiteral("is after")};
}

QStringList numOps() {
    return {QStringLiteral("is equal to"), QStringLiteral("is less or equal to"),
            QStringLiteral("is greater or equal to"), QStringLiteral("is less than"),
            QStringLiteral("is greater than")};
}

QStringList phrasesOf(SearchOps ops) {
    switch (ops) {
        case SearchOps::Text:
            return textOps();
        case SearchOps::Contains:
            return {QStringLiteral("contains")};
        case SearchOps::Date:
            return dateOps();
        case SearchOps::Number:
            return numOps();
        case SearchOps::Is:
            return {QStringLiteral("is")};
    }
    return {};
}

// Several phrases share an operator, so the mapping cannot be reversed. QHash::value gives an
// empty QString for an unknown phrase, and buildQuery then skips the row as incomplete.
QString sqlOperator(const QString& phrase) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("is"), QStringLiteral("=")},
        {QStringLiteral("is equal to"), QStringLiteral("=")},
        {QStringLiteral("is on"), QStringLiteral("=")},
        {QStringLiteral("is on or before"), QStringLiteral("<=")},
        {QStringLiteral("is less or equal to"), QStringLiteral("<=")},
        {QStringLiteral("is on or after"), QStringLiteral(">=")},
        {QStringLiteral("is greater or equal to"), QStringLiteral(">=")},
        {QStringLiteral("is before"), QStringLiteral("<")},
        {QStringLiteral("is less than"), QStringLiteral("<")},
        {QStringLiteral("is after"), QStringLiteral(">")},
        {QStringLiteral("is greater than"), QStringLiteral(">")},
        {QStringLiteral("contains"), Like},
    };
    return table.value(phrase);
}

SearchKind kindOf(const QVector<SearchField>& fields, const QString& field) {
    for (const SearchField& f : fields)
        if (f.field == field)
            return f.kind;
    return SearchKind::Text;
}

QString captionOf(const QVector<SearchField>& fields, const QString& field) {
    for (const SearchField& f : fields)
        if (f.field == field)
            return f.caption;
    return QString();
}

std::optional<SearchValue> takeValue(SearchKind kind, const QString& sqlOp, const QString& text) {
    switch (kind) {
        case SearchKind::EventType: {
            // Matched without regard to case and stored upper-cased, so "league" binds as
            // "LEAGUE".
            const QString word = text.toUpper();
            if (word != QLatin1String("PRACTICE") && word != QLatin1String("TOURNAMENT") &&
                word != QLatin1String("LEAGUE"))
                return std::nullopt;
            return SearchValue{word};
        }
        case SearchKind::Number:
            try {
                return SearchValue{Conv::val(text)};
            } catch (const AppError&) {
                return std::nullopt;  // past the range of a number
            }
        case SearchKind::Date: {
            const auto date = Regional::parseDate(text);
            if (!date)
                return std::nullopt;
            return SearchValue{*date};
        }
        case SearchKind::LanePair:
            // The lane pair is kept as typed, so "5.4-6", whose left side rounds to 5, passes and
            // binds as "5.4-6".
            if (!Check_Lane_Pair(text))
                return std::nullopt;
            return SearchValue{text};
        case SearchKind::Text:
            break;
    }
    // Only Text carries the contains flag; every other kind returns with anywhere false. Any text
    // is taken, an empty one too, since a QVariant holding an empty QString is valid and the row
    // counts as complete.
    return SearchValue{text, sqlOp == Like};
}

// Example: rows (fldEventName, "=", "Open", "AND") and (fldSeriesTot, ">", 600) give "SELECT t.*
// FROM t WHERE lk_fold(fldEventName) = lk_fold(?) AND fldSeriesTot > ? ORDER BY fldEventName" with
// params ["Open", 600].
SearchQuery buildQuery(const QString& table, const QStringList& fields, const QStringList& ops,
                       const QVector<SearchValue>& values, const QStringList& conjunctions,
                       int critCount) {
    SearchQuery q;
    q.text = QStringLiteral("SELECT %1.* FROM %1 WHERE ").arg(table);
    // The parallel lists may differ in length, so the shortest of the three bounds the loop.
    // conjunctions, which may be shorter still, is checked on its own.
    const int rows = int(std::min({fields.size(), ops.size(), values.size()}));
    for (int i = 0; i < critCount && i < rows; ++i) {
        if (!fields[i].isEmpty() && !ops[i].isEmpty() && !values[i].isEmpty()) {
            if (values[i].value.typeId() == QMetaType::QString) {
                q.text += textCondition(fields[i], ops[i], values[i]);
                q.params << boundText(values[i], ops[i]);
            } else {
                q.text += fields[i] + QLatin1Char(' ') + ops[i] + QStringLiteral(" ?");
                q.params << values[i].value;
            }
            // conjunctions[i] follows condition i, joining it to the next complete row.
            if (i < conjunctions.size() && !conjunctions[i].isEmpty())
                q.text += QLatin1Char(' ') + conjunctions[i] + QLatin1Char(' ');
        }
    }
    q.text += QStringLiteral(" ORDER BY ") + fields.value(0);
    return q;
}

}  // namespace SearchCriteria

bool Check_Lane_Pair(const QString& text) {
    const qsizetype hyphen = text.indexOf(u'-');
    if (hyphen < 0)
        return false;
    const double left = Conv::roundHalfEven(Conv::valOrInfinity(text.left(hyphen)));
    const double right = Conv::roundHalfEven(Conv::valOrInfinity(text.mid(hyphen + 1)));
    // fabs accepts an odd left side of either sign. A side read as infinity makes fmod return NaN,
    // which fails every comparison. Example: "5-6" gives 5 and 6 and passes; "5.5-6" rounds the
    // left side to 6, which is even, and fails; "6-7" fails the odd test.
    return std::fabs(std::fmod(left, 2.0)) == 1.0 && std::fmod(right, 2.0) == 0.0 &&
           right == left + 1.0;
}
