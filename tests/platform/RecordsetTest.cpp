/*
 * Tests the Recordset cursor over the program's tables. They cover moving and reading rows,
 * adding, changing and deleting rows through addNew, setField and update, resync and cancelUpdate,
 * and the error numbers raised when no row is current or a value does not fit its field. Each test
 * builds rows through the fixture's helpers (addEvent, addGame, sql) and checks the table with
 * plain queries through scalar beside the record set. One test opens database files directly: an
 * empty one gets the tables, and one whose tables differ field for field is refused and left byte
 * for byte.
 */
#include <QDate>
#include <QFile>

#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

namespace {

class RecordsetTest : public LanekeepTest {};

// With no rows, bof and eof are both true. Every call that needs a current row (reading, writing
// or deleting) raises 3021 and does nothing, and so does a move past the end.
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
    // fldSessionNum = 0 gives an empty set to add into. After update the set holds the new row, so
    // field() reads back the key that was assigned and the texts converted to their fields' types:
    // "3/14/2006" comes back as QDate(2006, 3, 14) and is stored as "2006-03-14". A field never
    // set reads Null.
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

    // Searching for "TUESDAY mixed" finds the row stored as "Tuesday Mixed", so this comparison of
    // texts ignores case.
    Recordset again(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldEventName = ?"),
                    {QStringLiteral("TUESDAY mixed")});
    ASSERT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.field("fldSessionNum").toInt(), key);
    EXPECT_DOUBLE_EQ(again.field("fldSeriesAvg").toDouble(), 193.33);
}

// After every row is deleted, the next added event still gets a larger key than the first one had,
// so a key is not given out twice.
TEST_F(RecordsetTest, KeysAreNeverReused) {
    const qint32 first = addEvent("A", QDate(2006, 1, 2));
    sql("DELETE FROM tblEventInfo");
    EXPECT_GT(addEvent("B", QDate(2006, 1, 2)), first);
}

// Each refusal has its own number: a score of 40000 gives 6, text that is no number gives 13, and
// setting the key field fldGameKey gives -2147217887.
TEST_F(RecordsetTest, ValuesThatDoNotFitTheirFieldAreRefused) {
    Recordset rs(QStringLiteral("SELECT * FROM tblGameInfo"));
    rs.addNew();
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameScore", 40000); }), 6);
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameNum", QStringLiteral("3 games")); }), 13);
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldGameKey", 5); }), -2147217887);
}

// The rows are ordered 1, 2, 3. One moveNext reaches game 2, which is deleted; the cursor then has
// no current row (3021) until the next moveNext, which lands on game 3 without skipping it.
// recordCount drops from 3 to 2 along with the table.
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

// With no move made, the only row is current. update stores the text with its apostrophe as given,
// resync rereads the row after an outside UPDATE, and cancelUpdate drops the pending "dropped",
// leaving the resynced value.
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
    // #12/31/2005# is read as a date, so the event of 2005-12-22 falls outside and only the one of
    // 2006-01-02 passes.
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldDateBowled >= #12/31/2005#"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("fldEventName").toString(), "New");
}

TEST_F(RecordsetTest, AggregateQueriesCountButCannotBeEdited) {
    addEvent("A", QDate(2006, 1, 2));
    // A COUNT(*) row reads like any other, but addNew on it raises 3251.
    Recordset rs(QStringLiteral("SELECT COUNT(*) AS n FROM tblEventInfo"));
    EXPECT_EQ(rs.field("n").toInt(), 1);
    EXPECT_EQ(errorNumberOf([&] { rs.addNew(); }), 3251);
}

TEST_F(RecordsetTest, DeletingEveryRowInTurnReachesTheEndWithoutError) {
    // The deletion of an event's games: delete, move next, until the end.
    const qint32 e = addEvent("A", QDate(2006, 1, 2));
    for (int g = 1; g <= 3; ++g)
        addGame(e, g, 100 + g);
    Recordset rs(QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ?"), {e});
    int deleted = 0;
    // deleteCurrent does not move the cursor, so moveNext is what reaches the next row. After the
    // last deletion that moveNext reaches eof without error, and only one more raises 3021.
    while (!rs.eof()) {
        rs.deleteCurrent();
        rs.moveNext();
        ++deleted;
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt(), 0);
    EXPECT_EQ(errorNumberOf([&] { rs.moveNext(); }), 3021);
}

TEST_F(RecordsetTest, NullFieldsComeBackNullAndMovesStopAtBothEnds) {
    const qint32 e = addEvent("A", QDate(2006, 1, 2));
    addGame(e, 1, 180);
    addGame(e, 2, 201);
    // Game 2 gets a Null score, so the last row holds a Null where the first holds 180.
    sql("UPDATE tblGameInfo SET fldGameScore = NULL WHERE fldGameNum = 2");
    Recordset rs(
        QStringLiteral("SELECT fldGameNum, fldGameScore, fldLaneCond FROM tblGameInfo "
                       "ORDER BY fldGameNum"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field("fldGameScore").toInt(), 180);
    EXPECT_TRUE(rs.field("fldLaneCond").isNull());
    rs.moveLast();
    // A Null field reads as an invalid QVariant: isNull is true and isValid is false.
    EXPECT_TRUE(rs.field("fldGameScore").isNull());
    EXPECT_FALSE(rs.field("fldGameScore").isValid());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorNumberOf([&] { rs.field("fldGameNum"); }), 3021);
    // Stepping back from eof, the first movePrevious reaches game 2 and the second game 1. A third
    // goes before the first row to bof, and one more raises 3021, so each end allows a single step
    // past it.
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_EQ(rs.field("fldGameNum").toInt(), 1);
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorNumberOf([&] { rs.movePrevious(); }), 3021);
    rs.moveFirst();
    EXPECT_EQ(rs.field("fldGameNum").toInt(), 1);
    // A Null written back stays Null.
    rs.setField("fldLaneCond", QVariant());
    rs.update();
    EXPECT_TRUE(
        scalar("SELECT fldLaneCond IS NULL FROM tblGameInfo WHERE fldGameNum = 1").toBool());
}

TEST_F(RecordsetTest, JoinedAndComputedColumnsKeepTheirTypes) {
    const qint32 e = addEvent("A", QDate(2006, 3, 14));
    addGame(e, 1, 180);
    addGame(e, 2, 201);
    Recordset rs(QStringLiteral(
        "SELECT tblGameInfo.fldGameScore, tblEventInfo.fldDateBowled FROM tblGameInfo "
        "INNER JOIN tblEventInfo ON tblGameInfo.fldSessionNum = tblEventInfo.fldSessionNum "
        "ORDER BY fldGameNum"));
    ASSERT_EQ(rs.recordCount(), 2);
    // A column read through the join keeps its declared type: fldDateBowled comes back as a QDate
    // and the score as an Int.
    EXPECT_EQ(rs.field("fldDateBowled").typeId(), QMetaType::QDate);
    EXPECT_EQ(rs.field("fldDateBowled").toDate(), QDate(2006, 3, 14));
    EXPECT_EQ(rs.field("fldGameScore").typeId(), QMetaType::Int);

    Recordset sum(
        QStringLiteral("SELECT SUM(fldGameScore) AS total, COUNT(*) AS games, "
                       "AVG(fldGameScore) AS average FROM tblGameInfo"));
    // The aggregates come back as numbers: 180 + 201 = 381, and the average is 190.5.
    EXPECT_EQ(sum.field("total").toInt(), 381);
    EXPECT_NE(sum.field("total").typeId(), QMetaType::QString);
    EXPECT_DOUBLE_EQ(sum.field("average").toDouble(), 190.5);
}

TEST_F(RecordsetTest, RowsOfATableNamedByAnAliasCanBeChanged) {
    const qint32 e = addEvent("A", QDate(2006, 1, 2));
    addGame(e, 1, 180);
    // Even though the table is named through the alias g, setField and update still reach the
    // tblGameInfo row: its score 180 becomes 190 in the table.
    Recordset rs(
        QStringLiteral("SELECT g.fldGameScore FROM tblGameInfo AS g WHERE g.fldGameNum = 1"));
    rs.setField("fldGameScore", 190);
    rs.update();
    EXPECT_EQ(scalar("SELECT fldGameScore FROM tblGameInfo").toInt(), 190);
}

TEST_F(RecordsetTest, AddedRowShowsComputedColumnsOfTheQuery) {
    Recordset rs(QStringLiteral(
        "SELECT fldGameKey, fldGameScore, fldGameScore + 1 AS nextScore FROM tblGameInfo"));
    rs.addNew();
    rs.setField("fldGameScore", 199);
    rs.update();
    // The added row shows the query's computed column, 199 + 1 = 200, together with its assigned
    // key, both right after update and after resync.
    EXPECT_EQ(rs.field("nextScore").toInt(), 200);
    EXPECT_GT(rs.field("fldGameKey").toInt(), 0);
    rs.resync();
    EXPECT_EQ(rs.field("nextScore").toInt(), 200);
}

TEST_F(RecordsetTest, TextThatIsNoNumberOrNoDateIsRefused) {
    Recordset rs(QStringLiteral("SELECT * FROM tblEventInfo"));
    rs.addNew();
    // setField checks text against the field's type when it is set: "nan", "inf", "12abc" and the
    // empty text each raise for the double field.
    for (const char* bad : {"nan", "inf", "12abc", ""})
        EXPECT_NE(errorNumberOf([&] { rs.setField("fldSeriesAvg", QString::fromLatin1(bad)); }), 0)
            << bad;
    // 2/30/2006 names a day February lacks, so it raises 13 for the date field.
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldDateBowled", QStringLiteral("2/30/2006")); }),
              13);
    // A QDate put into a text field is stored as the text "3/14/2006". The value 2.5 is accepted
    // by the small integer field and reads back as 2.
    rs.setField("fldComment", QDate(2006, 3, 14));
    EXPECT_EQ(rs.field("fldComment").toString(), "3/14/2006");
    EXPECT_EQ(errorNumberOf([&] { rs.setField("fldNumGames", 2.5); }), 0);
    EXPECT_EQ(rs.field("fldNumGames").toInt(), 2);  // halves to even, as the engine stores it
}

TEST_F(RecordsetTest, AFileWithoutTablesGetsThemAndOneWithOtherTablesIsRefusedUntouched) {
    const QString empty = dataFile("empty.sqlite");
    QFile(empty).open(QIODevice::WriteOnly);  // left by a start that never created the tables
    Database::open(empty);
    // Opening the empty file gave it the tables, so tblFrameInfo can be queried and is empty.
    Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo"));
    EXPECT_EQ(rs.recordCount(), 0);

    // A file whose tables are not the program's, field for field, is refused and not opened;
    // one that holds a table of its own beside the three is the program's.
    struct Case {
        const char* what;
        const char* change;
        bool refused;
    };
    const Case cases[] = {
        {"one of the tables only", "DROP TABLE tblGameInfo; DROP TABLE tblFrameInfo", true},
        {"a field missing", "ALTER TABLE tblFrameInfo DROP COLUMN fldLaneTgt", true},
        {"a field more", "ALTER TABLE tblEventInfo ADD COLUMN fldBowler TEXT", true},
        {"a table of its own beside them", "CREATE TABLE tblNotes (fldNote TEXT)", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh file (other1 to other4) made by Database::open and then changed
        // by plain SQL. Splitting on "; " lets the first case run two statements.
        const QString other = dataFile(QStringLiteral("other%1.sqlite").arg(++n));
        Database::open(other);
        for (const QString& statement : QString::fromLatin1(c.change).split("; "))
            sql(statement);
        Database::close();
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes from before the reopen are kept, so the check after close can show that the
        // open, refused or not, left the file unchanged and left no -wal file beside it.
        const QByteArray before = file.readAll();
        file.close();
        EXPECT_EQ(errorNumberOf([&] { Database::open(other); }),
                  c.refused ? ErrNum::ForeignDatabase : 0);
        // isOpen is false after a refusal and true after an acceptance.
        EXPECT_EQ(Database::isOpen(), !c.refused);
        Database::close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_FALSE(QFile::exists(other + "-wal"));
    }
}

}  // namespace

namespace {

// A null QString written to a text field is stored as empty text, while an invalid QVariant is
// stored as Null: IS NULL gives 0 for the name and 1 for the comment.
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
