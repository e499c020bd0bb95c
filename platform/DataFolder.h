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
// Points the data folder elsewhere (tests); an empty path restores the default.
void setOverride(const QString& folder);

inline constexpr const char* DatabaseFileName = "Lanekeep_DB.sqlite";
}  // namespace DataFolder
