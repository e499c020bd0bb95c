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
              "SELECT tblEventInfo.* FROM tblEventInfo WHERE fldEventName = ? OR fldSeriesTot > ? "
              "ORDER BY fldEventName");
    EXPECT_EQ(q.params, (QVariantList{"A", 185.0}));
    // Only the rows whose value box was left count.
    EXPECT_EQ(buildQuery("tblEventInfo", fields, ops, values, joins, 1).params, QVariantList{"A"});
}

TEST(SearchQueryTest, LikePatternsMatchTheirWildcardsAndBackslashesAsText) {
    struct Case {
        const char* op;
        const char* text;
        bool anywhere;
        const char* bound;
    };
    const Case cases[] = {
        {"LIKE", "Mix", true, "%Mix%"},
        {"LIKE", "50%_a\\b", true, "%50\\%\\_a\\\\b%"},
        // Taken for "is", later compared with "contains": a whole-text match.
        {"LIKE", "O'Neil", false, "O'Neil"},
        // Taken for "contains", later compared with "is".
        {"=", "Mix", true, "%Mix%"},
        {"=", "50%", false, "50%"},
    };
    for (const Case& c : cases) {
        const SearchQuery q = buildQuery("tblEventInfo", {"fldComment"}, {c.op},
                                         {{QString(c.text), c.anywhere}}, {""}, 1);
        EXPECT_EQ(q.params, QVariantList{QString(c.bound)}) << c.text;
        EXPECT_EQ(q.text.contains("ESCAPE '\\'"), QString(c.op) == "LIKE") << c.text;
    }
}

TEST(SearchQueryTest, ValuesAreReadByTheKindOfTheirField) {
    using SearchCriteria::takeValue;
    EXPECT_EQ(takeValue(SearchKind::Number, ">", "180.5x")->value, QVariant(180.5));
    EXPECT_EQ(takeValue(SearchKind::Number, ">", "abc")->value, QVariant(0.0));
    EXPECT_EQ(takeValue(SearchKind::EventType, "=", "Practice")->value, QVariant("PRACTICE"));
    EXPECT_FALSE(takeValue(SearchKind::EventType, "=", "leagues"));
    EXPECT_EQ(takeValue(SearchKind::Date, "<", "12/31/2005")->value, QVariant(QDate(2005, 12, 31)));
    EXPECT_FALSE(takeValue(SearchKind::Date, "<", "12/32/2005"));
    EXPECT_TRUE(takeValue(SearchKind::Text, "LIKE", "x")->anywhere);
    EXPECT_FALSE(takeValue(SearchKind::Text, "=", "x")->anywhere);
    EXPECT_EQ(takeValue(SearchKind::Text, "=", "")->value, QVariant(QString("")));
}

}  // namespace
