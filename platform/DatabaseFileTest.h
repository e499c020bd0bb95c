#pragma once
// The test of an existing database file before the program's own connection opens it: a file
// that is damaged, not Lanekeep's, or cannot be kept where it lies is refused while it, and the
// journal or log beside it, are still exactly as they were.

#include <QString>

struct sqlite3;

namespace Database::FileTest {

// The file a path leads to: the path itself, or, for a symbolic link, the file it finally points
// to. The engine keeps the journal and the log beside that file, not beside the link.
QString target(const QString& path);

// Tests what lies at `path` before any connection that could write to it is opened, when the
// file, or a journal or log beside it, holds anything. Throws AppError when the file, its folder
// or what lies beside it cannot be read and written, DamagedDatabase when it is damaged or not a
// database, ForeignDatabase when its tables are not Lanekeep's; a refused file is left byte for
// byte with everything beside it. An empty file beside a log or journal that holds a sound
// Lanekeep database is given the database they hold, so that the engine does not drop them.
void beforeUse(const QString& path);

// Runs the engine's quick integrity check, which reads every page but writes none. Throws
// DamagedDatabase for a damaged or foreign file, and the engine's error when the file cannot be
// read for another reason.
void requireSound(sqlite3* db);

}  // namespace Database::FileTest
