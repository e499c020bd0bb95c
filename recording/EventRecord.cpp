/*
 * Keeps one recordset on tblEventInfo bound to the event screen, and keeps the shared lkp counters
 * in step with it. Open and Load_Event position that recordset and set pendingNew_. Add_Event and
 * Drop_Unsaved cancel edits. Update_Event relies on pendingNew_ to choose between inserting and
 * updating the row. After storing, it reads the row's key back, counts the event's stored games
 * and stores that count. Check_Incomplete_Event and Find_Center_Location are static and use only
 * lkp or their own query.
 */
#include "recording/EventRecord.h"

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "shell/LKP_Globals.h"

namespace {

QString textOf(const QVariant& value) {
    return Check_Null(value, false).toString();
}

}  // namespace

// pendingNew_ starts true, so the first Update_Event after Open inserts a row instead of
// overwriting whichever row the whole-table query stands on.
void EventRecord::Open() {
    rsEvent.open(QStringLiteral("SELECT * FROM tblEventInfo"));
    pendingNew_ = true;
}

void EventRecord::Add_Event() {
    ErrorScope err(QStringLiteral("Event Information, Add_Event."));
    // Cancelling the current row's unsaved edits first is how a row still pending from an earlier
    // Add_Event is dropped.
    err([&] { rsEvent.cancelUpdate(); });
    // The new row is begun when it is first stored, so a row that is never stored leaves
    // nothing behind.
    pendingNew_ = true;
    // CurrentSessionNum stays 0 until Update_Event reads the key the stored row was given.
    lkp.CurrentSessionNum = 0;
    lkp.CurrentGameNum = 0;
    lkp.GamesRecorded = 0;
    lkp.SeriesTotal = 0;
    lkp.SeriesAverage = 0.0;
}

EventValues EventRecord::Load_Event() {
    ErrorScope err(QStringLiteral("Event Information, Load_Event."));
    EventValues v;
    err.retry([&] {
        // Reopening with the bound session number replaces the whole-table query, so the fields
        // below come from that one stored row, which is why pendingNew_ becomes false.
        rsEvent.close();
        rsEvent.open(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = ?"),
                     {lkp.CurrentSessionNum});
        pendingNew_ = false;
    });
    err.retry([&] { v.EventName = textOf(rsEvent.field(QStringLiteral("fldEventName"))); });
    err.retry([&] { v.DateBowled = rsEvent.field(QStringLiteral("fldDateBowled")).toDate(); });
    err.retry([&] { v.CenterName = textOf(rsEvent.field(QStringLiteral("fldCenterName"))); });
    err.retry([&] { v.CenterLoc = textOf(rsEvent.field(QStringLiteral("fldCenterLoc"))); });
    err.retry([&] {
        v.NumGames =
            Conv::toInteger(Check_Null(rsEvent.field(QStringLiteral("fldNumGames")), true));
        // The declared count is copied into lkp.EventNumGames, which Check_Incomplete_Event
        // compares with GamesRecorded.
        lkp.EventNumGames = v.NumGames;
    });
    err.retry([&] { v.Comment = textOf(rsEvent.field(QStringLiteral("fldComment"))); });
    err.retry([&] { v.HHRecordID = textOf(rsEvent.field(QStringLiteral("fldHHRecordID"))); });
    err.retry([&] { v.EventType = textOf(rsEvent.field(QStringLiteral("fldEventType"))); });
    // The series values go only to lkp, never into EventValues; Update_Event writes them back from
    // lkp.
    err.retry([&] {
        lkp.SeriesTotal =
            Conv::toLong(Check_Null(rsEvent.field(QStringLiteral("fldSeriesTot")), true));
    });
    err.retry([&] {
        lkp.SeriesAverage =
            Conv::toDouble(Check_Null(rsEvent.field(QStringLiteral("fldSeriesAvg")), true));
    });
    err.retry([&] {
        lkp.GamesRecorded =
            Conv::toLong(Check_Null(rsEvent.field(QStringLiteral("fldGmsRecorded")), true));
    });
    return v;
}

void EventRecord::Update_Event(const EventValues& v) {
    ErrorScope err(QStringLiteral("Event Information, Update_Event."));
    auto set = [&](const char* field, const QVariant& value) {
        err.retry([&] { rsEvent.setField(QString::fromLatin1(field), value); });
    };
    if (pendingNew_)
        err([&] { rsEvent.addNew(); });
    set("fldEventName", v.EventName);
    set("fldDateBowled", v.DateBowled);
    set("fldCenterName", v.CenterName);
    set("fldCenterLoc", v.CenterLoc);
    set("fldNumGames", v.NumGames);
    set("fldComment", v.Comment);
    set("fldHHRecordID", v.HHRecordID);
    set("fldEventType", v.EventType);
    set("fldSeriesTot", lkp.SeriesTotal);
    set("fldSeriesAvg", lkp.SeriesAverage);
    set("fldGmsRecorded", lkp.GamesRecorded);
    // pendingNew_ is cleared only when this first store succeeds, so after a failed insert the
    // next call runs addNew again.
    const bool stored = err.retry([&] { rsEvent.update(); });
    if (stored)
        pendingNew_ = false;
    // The key is read back after the store, so that a newly inserted event is known by its real
    // session number for the game count below.
    err.retry([&] {
        lkp.CurrentSessionNum =
            Conv::toLong(Check_Null(rsEvent.field(QStringLiteral("fldSessionNum")), true));
    });
    // The count comes from stored game rows, not from the counter Add_Game raises. For example,
    // three rows in tblGameInfo give fldGmsRecorded 3, stored by the second update.
    err.retry([&] {
        Recordset games(
            QStringLiteral("SELECT fldGameKey FROM tblGameInfo WHERE fldSessionNum = ?"),
            {lkp.CurrentSessionNum});
        lkp.GamesRecorded = games.recordCount();
    });
    set("fldGmsRecorded", lkp.GamesRecorded);
    // A row the database refused (a new key past the largest, say) would be refused again with
    // the same box: it stays pending for the next save instead.
    if (stored)
        err.retry([&] { rsEvent.update(); });
    // With no games the series is not recomputed, and the stored series fields keep the values
    // just written.
    if (lkp.GamesRecorded > 0)
        Update_Series(lkp.CurrentSessionNum);
}

void EventRecord::Drop_Unsaved() {
    rsEvent.cancelUpdate();
}

void EventRecord::Check_Incomplete_Event() {
    // With EventNumGames 3 and GamesRecorded 2 this shows "only 2 of 3 entered"; equal or higher
    // counts show nothing.
    if (lkp.GamesRecorded < lkp.EventNumGames)
        msgBox(QStringLiteral("Incomplete event record, only %1 of %2 entered.")
                   .arg(lkp.GamesRecorded)
                   .arg(lkp.EventNumGames),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Incomplete event."));
}

std::optional<QString> EventRecord::Find_Center_Location(const QString& centerName) {
    // The name is a bound value, so any apostrophe in it is just a letter; letter case is
    // ignored beyond A-Z too.
    Recordset rs(QStringLiteral("SELECT DISTINCT fldCenterLoc FROM tblEventInfo "
                                "WHERE lk_fold(fldCenterName) = lk_fold(?)"),
                 {centerName});
    // DISTINCT can return several locations; only the row the freshly opened recordset stands on
    // is returned.
    if (rs.recordCount() == 0)
        return std::nullopt;
    return textOf(rs.field(QStringLiteral("fldCenterLoc")));
}
