#include "retrieval/SearchCriteria.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/Conversions.h"
#include "platform/Regional.h"

namespace SearchCriteria {

namespace {

const QString Like = QStringLiteral("LIKE");

// Percent signs and underscores of a typed text match only themselves in a LIKE pattern.
QString escapedForLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QVariant boundValue(const SearchValue& v, bool like) {
    if (v.value.typeId() != QMetaType::QString)
        return v.value;
    const QString text = v.value.toString();
    if (like) {
        const QString pattern = escapedForLike(text);
        return v.anywhere ? QStringLiteral("%") + pattern + QStringLiteral("%") : pattern;
    }
    // A value taken for "contains" and then compared with "is" is compared as it was taken.
    return v.anywhere ? QStringLiteral("%") + text + QStringLiteral("%") : text;
}

}  // namespace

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

std::optional<SearchValue> takeValue(SearchKind kind, const QString& sqlOp, const QString& text) {
    switch (kind) {
        case SearchKind::EventType: {
            const QString word = text.toUpper();
            if (word != QLatin1String("PRACTICE") && word != QLatin1String("TOURNAMENT") &&
                word != QLatin1String("LEAGUE"))
                return std::nullopt;
            return SearchValue{word};
        }
        case SearchKind::Number:
            return SearchValue{Conv::val(text)};
        case SearchKind::Date: {
            const auto date = Regional::parseDate(text);
            if (!date)
                return std::nullopt;
            return SearchValue{*date};
        }
        case SearchKind::LanePair:
            if (!Check_Lane_Pair(text))
                return std::nullopt;
            return SearchValue{text};
        case SearchKind::Text:
            break;
    }
    return SearchValue{text, sqlOp == Like};
}

SearchQuery buildQuery(const QString& table, const QStringList& fields, const QStringList& ops,
                       const QVector<SearchValue>& values, const QStringList& conjunctions,
                       int critCount) {
    SearchQuery q;
    q.text = QStringLiteral("SELECT %1.* FROM %1 WHERE ").arg(table);
    const int rows = int(std::min({fields.size(), ops.size(), values.size()}));
    for (int i = 0; i < critCount && i < rows; ++i) {
        if (!fields[i].isEmpty() && !ops[i].isEmpty() && !values[i].isEmpty()) {
            const bool like = ops[i] == Like;
            q.text += fields[i] + QLatin1Char(' ') + ops[i] + QStringLiteral(" ?");
            if (like)
                q.text += QStringLiteral(" ESCAPE '\\'");
            q.params << boundValue(values[i], like);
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
    const double left = Conv::roundHalfEven(Conv::val(text.left(hyphen)));
    const double right = Conv::roundHalfEven(Conv::val(text.mid(hyphen + 1)));
    return std::fabs(std::fmod(left, 2.0)) == 1.0 && std::fmod(right, 2.0) == 0.0 &&
           right == left + 1.0;
}
