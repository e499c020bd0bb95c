#pragma once
// Between Database, Statement and Recordset only: the open connection, its cache of prepared
// statements and the one place where the engine's failures become AppError.

#include <QString>

#include "platform/AppError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Database::Engine {

// The open connection; opens the default file in the data folder on first use.
sqlite3* connection();
// A prepared statement of this text, idle in the cache or prepared now. Throws AppError when the
// text cannot be prepared; an empty text gives nullptr.
sqlite3_stmt* take(const QString& sql);
// Gives a statement taken back: reset and kept for the next use of its text while the connection
// it was taken from is open, finalized otherwise.
void giveBack(const QString& sql, sqlite3_stmt* statement, quint64 generation);
// Throws when a transaction is open by the program's count but the engine has undone it after a
// failure: a statement run now would be stored on its own, outside the transaction.
void requireIntactTransaction(sqlite3* db);
// The engine's last failure on the connection, in its own words.
AppError failure(sqlite3* db);
// Creates the program's tables in an empty database, all or none. Throws AppError.
void createSchema(sqlite3* db);

}  // namespace Database::Engine
