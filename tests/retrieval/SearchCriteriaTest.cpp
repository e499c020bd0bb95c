#include <gtest/gtest.h>

#include "retrieval/SearchCriteria.h"

namespace {

using SearchCriteria::buildQuery;

TEST(SearchQueryTest, IncompleteRowsAddNeitherTheirCriterionNorTheirJoin) {
    const QStringList fields = {"fldEventName", "fldCenterName", "fldSeriesTot"};
    const QStringList ops = {"=", "", ">"};
    const QVector<SearchValue> values = {{QString("A")}, {QString("B")}, {185.0}};
    const QStringList joins = {"OR", "AND", ""};
    const SearchQuery q = buildQuery("tblEventInfo", fields, ops, values, joins, 3);
    EXPECT_EQ(q.text,
              "SELECT tblEventInfo.* FROM tblEventInfo WHERE lk_fold(fldEventName) = lk_fold(?) OR "
              "fldSeriesTot > ? ORDER BY fldEventName");
    EXPECT_EQ(q.params, (QVariantList{"A", 185.0}));
    // Only the rows whose value box was left count.
    EXPECT_EQ(buildQuery("tblEventInfo", fields, ops, values, joins, 1).params, QVariantList{"A"});
}

// Texts are compared folded and "contains" is a substring test: no pattern is built, so the
// value is bound as typed, wildcards and backslashes included.
TEST(SearchQueryTest, TextCriteriaFoldBothSidesAndBindTheValueAsTyped) {
    struct Case {
        const char* op;
        const char* text;
        bool anywhere;
        const char* condition;
        const char* bound;
    };
    const Case cases[] = {
        {"LIKE", "Mix", true, "lk_contains(fldComment, ?)", "Mix"},
        {"LIKE", "50%_a\\b", true, "lk_contains(fldComment, ?)", "50%_a\\b"},
        // Taken for "is", later compared with "contains": a whole-text match.
        {"LIKE", "O'Neil", false, "lk_fold(fldComment) = lk_fold(?)", "O'Neil"},
        // Taken for "contains", later compared with "is": compared as it was taken.
        {"=", "Mix", true, "lk_fold(fldComment) = lk_fold(?)", "%Mix%"},
        {"=", "50%", false, "lk_fold(fldComment) = lk_fold(?)", "50%"},
    };
    for (const Case& c : cases) {
        const SearchQuery q = buildQuery("tblEventInfo", {"fldComment"}, {c.op},
                                         {{QString(c.text), c.anywhere}}, {""}, 1);
        EXPECT_EQ(q.params, QVariantList{QString(c.bound)}) << c.text;
        EXPECT_EQ(q.text, QStringLiteral("SELECT tblEventInfo.* FROM tblEventInfo WHERE %1 ORDER "
                                         "BY fldComment")
                              .arg(QLatin1String(c.condition)))
            << c.text;
    }
}

TEST(SearchQueryTest, ValuesAreReadByTheKindOfTheirField) {
    using SearchCriteria::takeValue;
    EXPECT_EQ(takeValue(SearchKind::Number, ">", "180.5x")->value, QVariant(180.5));
    EXPECT_EQ(takeValue(SearchKind::Number, ">", "abc")->value, QVariant(0.0));
    // Past the range of a double: refused, as the box refuses any value it cannot take.
    for (const QString& pastRange :
         {QStringLiteral("1e309"), QStringLiteral("-1e400"), QString(400, u'7')})
        EXPECT_FALSE(takeValue(SearchKind::Number, "<", pastRange)) << qPrintable(pastRange);
    EXPECT_EQ(takeValue(SearchKind::Number, "<", "1e308")->value, QVariant(1e308));
    EXPECT_EQ(takeValue(SearchKind::EventType, "=", "Practice")->value, QVariant("PRACTICE"));
    EXPECT_FALSE(takeValue(SearchKind::EventType, "=", "leagues"));
    EXPECT_EQ(takeValue(SearchKind::Date, "<", "12/31/2005")->value, QVariant(QDate(2005, 12, 31)));
    EXPECT_FALSE(takeValue(SearchKind::Date, "<", "12/32/2005"));
    EXPECT_TRUE(takeValue(SearchKind::Text, "LIKE", "x")->anywhere);
    EXPECT_FALSE(takeValue(SearchKind::Text, "=", "x")->anywhere);
    EXPECT_EQ(takeValue(SearchKind::Text, "=", "")->value, QVariant(QString("")));
}

}  // namespace
