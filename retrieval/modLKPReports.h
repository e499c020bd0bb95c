#pragma once
// The report writer: the event report ("Full" or "Summary") about one event and the statistical
// report over the events a set of filters selects, written as 8-bit CR LF text files.

#include <QDate>
#include <QString>

// Writes the report into `FileName` and, when `SyncHH` is set, copies the closed file into the
// handheld synchronisation folder. `ReportType` "Full" or "Summary" selects the event report
// (of the event `SessionNum`); any other value the statistical report filtered by `TypeFilter`
// ("All Events", "League", "Practice", "Tournament"), `EventName` ("" for none) and the date
// range (`DateFrom` and `DateTo` both null for none). A failing step shows its own box and ends
// the report. Returns true only when the whole report file was written (and, when asked for,
// copied: a failed copy shows its box and gives false; no handheld set up shows "No PDA
// Configuration" and still gives true); the callers show their completion message only then.
bool Write_Report(const QString& ReportType, const QString& TypeFilter, const QString& EventName,
                  qint32 SessionNum, const QDate& DateFrom, const QDate& DateTo,
                  const QString& FileName, bool SyncHH);
