#pragma once
// The record work of the statistics screen: the names of the events it can filter the report by.

#include <QString>

class DataControl;

namespace EventStatsRecord {

// The option text that selects events of every type.
inline constexpr const char* AllEvents = "All Events";

// Points the data control at the distinct names of the events of `eventType`, names that differ
// only in letter case counted once (an option text:
// "All Events", "League", "Practice" or "Tournament"; stored types match without regard to
// letter case), ordered by name, and refreshes it. Raises AppError when the query fails.
void Select_Event_Names(DataControl& adoLKPEvent, const QString& eventType);

}  // namespace EventStatsRecord
