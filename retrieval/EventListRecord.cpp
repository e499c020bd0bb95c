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

void EventListRecord::Delete_Records(DataControl& DataCtl, const QString& TableName,
                                     const QString& OrderField, const QString& RecLabel,
                                     const QString& EventName) {
    ErrorScope err(QStringLiteral("frmEventList, Delete_Records"));
    // Only the fixed table and field names of the callers enter the text; the key is bound.
    err([&] {
        DataCtl.setRecordSource(
            QStringLiteral("SELECT * FROM %1 WHERE fldSessionNum = ? ORDER BY %2")
                .arg(TableName, OrderField),
            {lkp.CurrentSessionNum});
        DataCtl.refresh();
    });
    Recordset& rs = DataCtl.recordset();
    if (!rs.isOpen())
        return;
    if (rs.recordCount() == 0) {
        msgBox(QStringLiteral("No %1 recorded for %2").arg(RecLabel, EventName), MsgButtons::OK,
               MsgIcon::None, QStringLiteral("No %1 Recorded").arg(RecLabel));
        return;
    }
    err([&] { rs.moveFirst(); });
    while (!rs.eof()) {
        err([&] { rs.deleteCurrent(); });
        // A row that cannot be deleted is passed over, so the walk always ends.
        if (!err([&] { rs.moveNext(); }))
            break;
    }
}

void EventListRecord::Delete_Event() {
    adoLKPEvent.setRecordSource(
        QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = ?"),
        {lkp.CurrentSessionNum});
    adoLKPEvent.refresh();
    adoLKPEvent.recordset().deleteCurrent();
}

void EventListRecord::deleteWholeEvent(const QString& EventName, ErrorScope& err) {
    // One wait for the disk for all the rows, too, in place of one per row.
    std::optional<Database::Transaction> transaction;
    err([&] { transaction.emplace(); });
    Delete_Records(adoLKPFrame, QStringLiteral("tblFrameInfo"), QStringLiteral("fldSessionNum"),
                   QStringLiteral("Frames"), EventName);
    Delete_Records(adoLKPGame, QStringLiteral("tblGameInfo"), QStringLiteral("fldSessionNum"),
                   QStringLiteral("Games"), EventName);
    err([&] { Delete_Event(); });
    if (transaction)
        err([&] { transaction->commit(); });
}
