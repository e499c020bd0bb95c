#pragma once
// Database maintenance: the consistency check with its log (orphaned rows, score types and
// counts, series averages) and the database statistics box.

#include <QDateTime>
#include <QString>
#include <functional>

#include "platform/Database.h"

class TextFile;

// The whole check: integrity, score types, averages; logged to DB_Report.txt in the data
// folder and ended by the "Check Complete" box.
void DB_Check();
// Removes frames, then games, whose event row no longer exists.
void DB_Integ();
// Recomputes every game's score type and frame count and every event's game count.
void Check_ScType();
// Recomputes every event's series total and average.
void Upd_Avg();
// Appends one line to the open check log; nothing when the log could not be opened.
void Write_DB_Log(const QString& line, TextFile& fileNum);
// The "Database Statistics" box: row counts and the database file's path, size and date.
void DB_Stats();

// Tests the database file without changing it (Database::checkFile). When it is not sound one
// box says what is wrong, the file's path, why where the system tells (a folder or file that
// cannot be read or written), and what follows: at start-up that the program ends (a file that
// is damaged or cannot be opened) or goes on (one that can be read but not written), before a
// check that the check was not run; a damaged file's box also asks for a copy to be kept.
enum class FileTestAt { StartUp, Check };
Database::FileState DB_TestFile(FileTestAt when);

// The log of the check as a file name in the data folder.
inline constexpr const char* DbReportFileName = "DB_Report.txt";

// The clock that dates the check's log lines; an empty function restores the system clock.
void setDbCheckClock(std::function<QDateTime()> clock);
