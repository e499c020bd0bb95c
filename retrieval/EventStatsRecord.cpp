#include "retrieval/EventStatsRecord.h"

#include "platform/DataControl.h"

namespace EventStatsRecord {

void Select_Event_Names(DataControl& adoLKPEvent, const QString& eventType) {
    // Names that differ only in letter case, beyond A-Z too, are one name: the filter finds
    // them all by either.
    const QString names =
        QStringLiteral("SELECT MIN(fldEventName) AS fldEventName FROM tblEventInfo ");
    const QString distinct =
        QStringLiteral("GROUP BY lk_fold(fldEventName) ORDER BY fldEventName COLLATE NOCASE");
    if (eventType == QLatin1String(AllEvents))
        adoLKPEvent.setRecordSource(names + distinct);
    else
        adoLKPEvent.setRecordSource(names + QStringLiteral("WHERE fldEventType = ? ") + distinct,
                                    {eventType});
    adoLKPEvent.refresh();
}

}  // namespace EventStatsRecord
