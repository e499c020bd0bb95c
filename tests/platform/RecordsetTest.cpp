#include <QDate>

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"

namespace {

class RecordsetTest : public LanekeepTest {};

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(RecordsetTest, EmptySetIsAtBothEndsAndRaises3021OnTheCurrentRow) {
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo"));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorNumberOf([&] { rs.field("fldEventName"); }), 3021);
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldEventName", "x"); }), 3021);
    EXPECT_EQ(errorNumberOf([&] { rs.deleteCurrent(); }), 3021);
    EXPECT_EQ(errorNumberOf([&] { rs.moveNext(); }), 3021);
}

TEST_F(RecordsetTest, AddNewUpdateReadsBackKeyAndTypedValues) {
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = 0"));
    rs.addNew();
    rs.setField("fldEventName", QStringLiteral("Tuesday Mixed"));
    rs.setField("fldDateBowled", QStringLiteral("3/14/2006"));
    rs.setField("fldNumGames", QStringLiteral("3"));
    rs.setField("fldSeriesAvg", 193.33);
    rs.update();
    EXPECT_EQ(rs.recordCount(), 1);
    const int key = rs.field("fldSessionNum").toInt();
    EXPECT_GT(key, 0);
    EXPECT_EQ(rs.field("fldDateBowled").toDate(), QDate(2006, 3, 14));
    EXPECT_EQ(rs.field("fldNumGames").toInt(), 3);
    EXPECT_TRUE(rs.field("fldComment").isNull());
    EXPECT_EQ(scalar("SELECT fldDateBowled FROM tblEventInfo").toString(), "2006-03-14");

    Recordset again(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldEventName = ?"),
                    {QStringLiteral("TUESDAY mixed")});
    ASSERT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.field("fldSessionNum").toInt(), key);
    EXPECT_DOUBLE_EQ(again.field("fldSeriesAvg").toDouble(), 193.33);
}

TEST_F(RecordsetTest, KeysAreNeverReused) {
    const qint32 first = addEvent("A", QDate(2006, 1, 2));
    sql("DELETE FROM tblEventInfo");
    EXPECT_GT(addEvent("B", QDate(2006, 1, 2)), first);
}

TEST_F(RecordsetTest, ValuesThatDoNotFitTheirFieldAreRefused) {
    Recordset rs(QStringLiteral("SELECT * FROM tblGameInfo"));
    rs.addNew();
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameScore", 40000); }), 6);
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameNum", QStringLiteral("3 games")); }), 13);
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameKey", 5); }), -2147217887);
}

TEST_F(RecordsetTest, DeleteRemovesOnlyTheCurrentRowAndMoveNextGoesOn) {
    const qint32 e = addEvent("A", QDate(2006, 1, 2));
    for (int g = 1; g <= 3; ++g)
        addGame(e, g, 100 + g);
    Recordset rs(QStringLiteral("SELECT * FROM tblGameInfo ORDER BY fldGameNum"));
    rs.moveNext();
    rs.deleteCurrent();
    EXPECT_EQ(errorNumberOf([&] { rs.field("fldGameNum"); }), 3021);
    rs.moveNext();
    EXPECT_EQ(rs.field("fldGameNum").toInt(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt(), 2);
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(RecordsetTest, ChangeOfCurrentRowIsStoredAndResyncReadsTheTable) {
    const qint32 e = addEvent("A", QDate(2006, 1, 2));
    Recordset rs(QStringLiteral("SELECT fldSessionNum, fldComment FROM tblEventInfo"));
    rs.setField("fldComment", QStringLiteral("it's fine"));
    rs.update();
    EXPECT_EQ(scalar("SELECT fldComment FROM tblEventInfo WHERE fldSessionNum = ?", {e}),
              "it's fine");
    sql("UPDATE tblEventInfo SET fldComment = 'changed'");
    rs.resync();
    EXPECT_EQ(rs.field("fldComment").toString(), "changed");
    rs.setField("fldComment", QStringLiteral("dropped"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.field("fldComment").toString(), "changed");
}

TEST_F(RecordsetTest, DateLiteralsBetweenHashSignsCompareAsDates) {
    addEvent("Old", QDate(2005, 12, 22));
    addEvent("New", QDate(2006, 1, 2));
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldDateBowled >= #12/31/2005#"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("fldEventName").toString(), "New");
}

TEST_F(RecordsetTest, AggregateQueriesCountButCannotBeEdited) {
    addEvent("A", QDate(2006, 1, 2));
    Recordset rs(QStringLiteral("SELECT COUNT(*) AS n FROM tblEventInfo"));
    EXPECT_EQ(rs.field("n").toInt(), 1);
    EXPECT_EQ(errorNumberOf([&] { rs.addNew(); }), 3251);
}

}  // namespace

namespace {

TEST_F(RecordsetTest, AnEmptyTextIsStoredAsEmptyTextNotNull) {
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo"));
    rs.addNew();
    rs.setField("fldEventName", QString());
    rs.setField("fldComment", QVariant());
    rs.update();
    EXPECT_EQ(scalar("SELECT fldEventName IS NULL FROM tblEventInfo").toInt(), 0);
    EXPECT_EQ(scalar("SELECT fldComment IS NULL FROM tblEventInfo").toInt(), 1);
}

}  // namespace
