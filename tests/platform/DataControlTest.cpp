// The data control and the grid model bound to it.
#include "LanekeepTest.h"
#include "platform/DataControl.h"

namespace {

class DataControlTest : public LanekeepTest {};

// Both events are expected as rows of the league query, sorted by name, so row 0 is Friday and row
// 1 is Tuesday Mixed.
TEST_F(DataControlTest, TheGridShowsTheRecordSourceRowsInTheUsersFormats) {
    const qint32 e = addEvent("Tuesday Mixed", QDate(2006, 3, 14));
    sql("UPDATE tblEventInfo SET fldSeriesAvg = 193.333 WHERE fldSessionNum = ?", {e});
    addEvent("Friday", QDate(2005, 12, 22));
    sql("UPDATE tblEventInfo SET fldSeriesAvg = 150.5, fldComment = NULL WHERE fldEventName = ?",
        {"Friday"});

    DataControl adoLKPEvent;
    adoLKPEvent.setRecordSource(
        QStringLiteral("SELECT fldEventName, fldDateBowled, fldSeriesAvg, fldComment "
                       "FROM tblEventInfo WHERE fldEventType = ? ORDER BY fldEventName"),
        {QStringLiteral("league")});
    RecordsetModel model;
    model.setDataControl(&adoLKPEvent);
    // The model reads only what the control has fetched: nothing before refresh, and the rows only
    // after reload follows refresh.
    EXPECT_EQ(model.rowCount(), 0);  // not refreshed yet
    adoLKPEvent.refresh();
    model.reload();
    // Column 2 is fldSeriesAvg, so 150.5 shows as "150.50" and 193.333 as "193.33".
    model.setColumnDecimals(2, 2);
    model.setHeader(0, QStringLiteral("Event"));

    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Event");
    // A column given no header keeps its field name.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "fldDateBowled");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Friday");
    // A date is shown month first: 2005-12-22 becomes "12/22/2005".
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "12/22/2005");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "150.50");
    // A NULL comment shows as an empty string.
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "193.33");
    // After refresh the control's current record is the first row of the query.
    EXPECT_EQ(adoLKPEvent.recordset().field("fldEventName").toString(), "Friday");
}

}  // namespace
