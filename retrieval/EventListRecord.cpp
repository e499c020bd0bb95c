#include "retrieval/EventListRecord.h"

#include <optional>

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "shell/LKP_Globals.h"

int EventListRecord::Load_All_Events() {
    adoLKPEvent.setRecordSource(QStringLiteral(
        "SELECT tblEventInfo.* FROM tblEventInfo ORDER by fldEventName,fldDateBowled"));
    adoLKPEvent.refresh();
    return adoLKPEvent.recordset().recordCount();
}

int EventListRecord::Load_Search(const DataControl* search) {
    if (!search || search->recordSource().isEmpty()) {
        adoLKPEvent.recordset().close();
        return 0;
    }
    adoLKPEvent.setRecordSource(search->recordSource(), search->recordSourceParams());
    adoLKPEvent.refresh();
    return adoLKPEvent.recordset().recordCount();
}

bool EventListRecord::Delete_Records(DataControl& DataCtl, const QString& TableName,
                                     const QString& OrderField, const QString& RecLabel,
                                     const QString& EventName) {
    ErrorScope err(QStringLiteral("frmEventList, Delete_Records"));
    // Only the fixed table and field names of the callers enter the text; the key is bound.
    const bool read = err([&] {
        DataCtl.setRecordSource(
            QStringLiteral("SELECT * FROM %1 WHERE fldSessionNum = ? ORDER BY %2")
                .arg(TableName, OrderField),
            {lkp.CurrentSessionNum});
        DataCtl.refresh();
    });
    Recordset& rs = DataCtl.recordset();
    if (!read || !rs.isOpen())
        return false;
    if (rs.recordCount() == 0) {
        msgBox(QStringLiteral("No %1 recorded for %2").arg(RecLabel, EventName), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("No %1 Recorded").arg(RecLabel));
        return true;
    }
    // The deletion is undone whole when a row cannot be deleted: the walk stops there, so that
    // a failure that would recur on every row is said once.
    if (!err([&] { rs.moveFirst(); }))
        return false;
    while (!rs.eof()) {
        if (!err([&] { rs.deleteCurrent(); }) || !err([&] { rs.moveNext(); }))
            return false;
    }
    return true;
}

void EventListRecord::Delete_Event() {
    adoLKPEvent.setRecordSource(
        QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = ?"),
        {lkp.CurrentSessionNum});
    adoLKPEvent.refresh();
    adoLKPEvent.recordset().deleteCurrent();
}

bool EventListRecord::deleteWholeEvent(const QString& EventName, ErrorScope& err) {
    // One wait for the disk for all the rows, too, in place of one per row.
    std::optional<Database::Transaction> transaction;
    if (!err([&] { transaction.emplace(); }))
        return false;
    // A step that fails leaves the transaction without its commit, which undoes every row.
    return Delete_Records(adoLKPFrame, QStringLiteral("tblFrameInfo"),
                          QStringLiteral("fldSessionNum"), QStringLiteral("Frames"), EventName) &&
           Delete_Records(adoLKPGame, QStringLiteral("tblGameInfo"),
                          QStringLiteral("fldSessionNum"), QStringLiteral("Games"), EventName) &&
           err([&] { Delete_Event(); }) && err([&] { transaction->commit(); });
}
