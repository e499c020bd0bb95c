// A database created by the program has exactly the three tables, their fields and types.
#include "LanekeepTest.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

// Fixture with a helper for reading a table's fields from the engine's own description.
class SchemaTest : public LanekeepTest {
protected:
    QStringList columnsOf(const QString& table) {
        Statement q(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList out;
        while (q.step())
            out << q.columnString(1) + " " + q.columnString(2);
        return out;
    }
};

TEST_F(SchemaTest, TheThreeTablesHaveTheirFieldsWithTheirTypes) {
    // Only tables whose names start with tbl are listed, so the engine's own tables such as
    // sqlite_sequence stay out.
    Statement q(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%' ORDER BY name");
    QStringList tables;
    while (q.step())
        tables << q.columnString(0);
    EXPECT_EQ(tables, QStringList({"tblEventInfo", "tblFrameInfo", "tblGameInfo"}));

    // The lists are compared in order, so a field that is reordered fails just as one that is
    // missing, extra or retyped does.
    EXPECT_EQ(columnsOf("tblEventInfo"),
              QStringList({"fldSessionNum INTEGER", "fldEventName TEXT", "fldDateBowled DATE",
                           "fldEventType TEXT", "fldCenterName TEXT", "fldCenterLoc TEXT",
                           "fldNumGames SMALLINT", "fldGmsRecorded INTEGER", "fldSeriesTot INTEGER",
                           "fldSeriesAvg DOUBLE", "fldComment TEXT", "fldHHRecordID TEXT"}));
    EXPECT_EQ(columnsOf("tblGameInfo"),
              QStringList({"fldGameKey INTEGER", "fldSessionNum INTEGER", "fldGameNum SMALLINT",
                           "fldStartLane SMALLINT", "fldLeftLane SMALLINT", "fldRightLane SMALLINT",
                           "fldLanePair TEXT", "fldGameScore SMALLINT", "fldScoreType TEXT",
                           "fldLaneCond TEXT", "fldComment TEXT", "fldFrmsRecorded INTEGER",
                           "fldHHRecordID TEXT", "fldBowlHand TEXT"}));
    EXPECT_EQ(columnsOf("tblFrameInfo"),
              QStringList({"fldFrameKey INTEGER", "fldSessionNum INTEGER", "fldGameNum SMALLINT",
                           "fldFrameNum SMALLINT", "fldLaneBowled SMALLINT", "fldBallUsed TEXT",
                           "fldFootPos TEXT", "fldLaneTgt TEXT", "fldFirstBallRes TEXT",
                           "fldSecondBallRes TEXT", "fldFillBallRes TEXT", "fldLineScore TEXT",
                           "fldComment TEXT", "fldHHRecordID TEXT"}));
    // keyField must name a field for each of the three tables.
    for (const char* key : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"})
        EXPECT_FALSE(Database::keyField(QString::fromLatin1(key)).isEmpty()) << key;
}

TEST_F(SchemaTest, TheFileIsJournalledAheadAndEveryFieldButTheKeysTakesNull) {
    // The journal mode must read "wal", the write-ahead log.
    EXPECT_EQ(scalar("PRAGMA journal_mode").toString(), "wal");
    // DEFAULT VALUES inserts a row with no field given. The frame row then gets a key above 0
    // while its other fields stay Null, which shows those fields accept Null.
    sql("INSERT INTO tblEventInfo DEFAULT VALUES");
    sql("INSERT INTO tblGameInfo DEFAULT VALUES");
    sql("INSERT INTO tblFrameInfo DEFAULT VALUES");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo WHERE fldFrameKey > 0 AND "
                     "fldSessionNum IS NULL AND fldLineScore IS NULL")
                  .toInt(),
              1);
}

}  // namespace
