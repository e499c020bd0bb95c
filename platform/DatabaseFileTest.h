#pragma once
// The test of an existing database file before the program's own connection opens it: a file
// that is damaged, not Lanekeep's, or cannot be kept where it lies is refused while it, and the
// journal or log beside it, are still exactly as they were.

#include <QString>
#include <optional>

#include "platform/FileReplacement.h"

struct sqlite3;

namespace Database::FileTest {

// The file a path leads to: the path itself, or, for a symbolic link or a path through a folder
// that is one, the file it finally leads to (which may not exist yet). The engine keeps the
// journal and the log beside that file, not beside the link.
QString target(const QString& path);
// What a box says of the links on the way to the file, in lines: the file a link leads to, or
// what it leads to when that is no file, a loop, a missing folder; the file a path through a
// linked folder is. Empty when the path leads straight to its file.
QString linkLine(const QString& path);
// The log or journal beside the file that the engine cannot read as its own, and would throw
// away: the reason the file was refused as damaged. Empty when there is none.
QString unreadableLog(const QString& path);

// Tests what lies at `path` before any connection that could write to it is opened, when the
// file, or a journal or log beside it, holds anything. Throws AppError when the path or what
// lies beside it is no regular file, or cannot be read and written, DamagedDatabase when it is
// damaged or not a database, or beside a log or journal the engine cannot read as its own,
// ForeignDatabase when its tables are not Lanekeep's; a refused file is left byte for byte with
// everything beside it. An empty file beside a log or journal that holds a sound Lanekeep
// database is given the database they hold, so that the engine does not drop them. The file is
// tested on copies in a folder of its own in the temporary folder (TMPDIR, else /tmp). Returns
// the file tested, where a link leads: the one the engine is to open, whatever the link leads to
// by then.
QString beforeUse(const QString& path);
// The folder of an empty file that the test gave the database its log holds, when it could not
// be synced after the file was put in place: the file is used all the same, as a later start
// would use it, and a power cut may still leave it empty beside its log. Taken once.
std::optional<FolderNotSynced> takeUnsyncedFolder();

// What earlier starts on this database file left when they were killed before they could tidy
// up: the folders of their copies in the temporary folder (known by a name that only this file's
// copies get, and the user's own), and the staged copies of the whole file beside it. Call the
// first only while no other copy of the program can be testing the file (under the instance
// lock), the second also only once the file has passed the test, and is whole without them.
void removeLeftoverCopies(const QString& path);
void removeStagedCopies(const QString& path);

// Runs the engine's quick integrity check, which reads every page but writes none. Throws
// DamagedDatabase for a damaged or foreign file, and the engine's error when the file cannot be
// read for another reason.
void requireSound(sqlite3* db);

}  // namespace Database::FileTest
