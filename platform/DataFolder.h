#pragma once
// The one place that knows where Lanekeep keeps its files.

#include <QString>

namespace DataFolder {
// The application data location (~/.local/share/Lanekeep by default), without a final slash.
QString path();
// A file or folder inside the data folder.
QString file(const QString& name);
// Creates the data folder when missing; false when it cannot.
bool ensureExists();
// The folder "Reports" inside the data folder, where the report dialogs start; created when
// missing (a folder that cannot be made is still returned, and the dialog then starts elsewhere).
QString reportsFolder();
// What keeps a file from being read and written where it lies, in the system's words: the file
// cannot be read, its folder cannot be written (where the database keeps its journal beside
// it) or is missing, or the file cannot be written. Empty when nothing of the kind is found.
QString accessProblem(const QString& file);
// Points the data folder elsewhere (tests); an empty path restores the default.
void setOverride(const QString& folder);

inline constexpr const char* DatabaseFileName = "Lanekeep_DB.sqlite";
}  // namespace DataFolder
