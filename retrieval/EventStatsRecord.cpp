#include "retrieval/EventStatsRecord.h"

#include "platform/DataControl.h"

namespace EventStatsRecord {

void Select_Event_Names(DataControl& adoLKPEvent, const QString& eventType) {
    const QString names = QStringLiteral("SELECT DISTINCT fldEventName FROM tblEventInfo ");
    if (eventType == QLatin1String(AllEvents))
        adoLKPEvent.setRecordSource(names + QStringLiteral("ORDER BY fldEventName"));
    else
        adoLKPEvent.setRecordSource(
            names + QStringLiteral("WHERE fldEventType = ? ORDER BY fldEventName"), {eventType});
    adoLKPEvent.refresh();
}

}  // namespace EventStatsRecord
