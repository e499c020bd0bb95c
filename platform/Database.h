#pragma once
// The one shared connection to the program's SQLite file, and the field types of its tables.
// The schema is created when the file is missing; an existing file is never altered. The
// connection holds the file exclusively: open no second connection to it.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/AppError.h"

enum class FieldType { Integer, Long, Double, Date, Text };

namespace Database {

// Opens (creating when missing) the database file; closes any connection opened before. Its
// statements may call lk_round_away(value, decimals), the rounding of Conv::roundAway.
// Throws AppError when the file cannot be opened, created or written, DamagedDatabase when it
// is damaged or not a database, and ForeignDatabase when its tables are not Lanekeep's: an
// existing file is tested before anything can write to it, and a refused one is left, with the
// log beside it, exactly as it was.
void open(const QString& path);
void close();
bool isOpen();
QString path();

// The declared type of a field, by table and field name (case-insensitive); Text when unknown.
FieldType fieldType(const QString& table, const QString& field);
// The declared type of a field of the table or, for a field the table lacks (a joined table's),
// of the field of that name in another table; nothing for a computed column.
std::optional<FieldType> findFieldType(const QString& table, const QString& field);
bool isKeyField(const QString& table, const QString& field);
bool hasField(const QString& table, const QString& field);
// True when a new row of the table holds exactly the values written into it (the table has no
// default values and no triggers), so that it need not be read back.
bool storesAsWritten(const QString& table);
QString keyField(const QString& table);

// Converts a value for storing in a field of the given type, as the engine converts a value
// written into a typed field: texts into numbers or dates, numbers range-checked. Null stays Null.
// Throws AppError (type mismatch, overflow) when it does not fit.
QVariant toStored(FieldType type, const QVariant& value);
// Converts a stored value back: dates to QDate, whole numbers to int, doubles to double.
QVariant fromStored(FieldType type, const QVariant& value);

// Runs one statement with values bound to its "?" in order (see Statement::bindValue) and, outside
// a transaction, commits it on its own; returns the new row's key for an INSERT and the number
// of rows changed otherwise. Throws AppError on failure. An INSERT or UPDATE, here or anywhere
// else, that would leave a key outside 32 bits stores nothing and is refused with the overflow
// error.
qint64 execute(const QString& sql, const QVariantList& values = {});

// What a test of the open file found.
enum class FileState {
    Sound,
    Damaged,     // damaged, or not a database at all
    Foreign,     // a database, but not a Lanekeep database
    Unreadable,  // cannot be opened or read, for a reason other than damage
    ReadOnly,    // readable, but nothing can be stored in it
};
struct FileCheck {
    FileState state = FileState::Sound;
    QString detail;  // the engine's own words when not sound
};
// Tests the database file without changing it: runs the engine's quick integrity check over it
// (opening it when it is not open, which runs the check) and tries a write that is undone.
FileCheck checkFile();

// Copies what the log holds into the database file and waits for the disk: once it returns, what
// the connection reads is on disk, also the rows of a commit whose own sync failed, which the file
// opened again may still show from the log. Throws AppError when the disk does not confirm it.
void checkpoint();

// The failure of a commit whose log was written but not confirmed by the disk: its rows may be
// stored or not, and the file opened again tells which only once checkpoint() succeeds.
class UnconfirmedCommit : public AppError {
public:
    UnconfirmedCommit(const AppError& failure, QString engineWords)
        : AppError(failure), engineWords_(std::move(engineWords)) {}
    // The engine's own words, without what the description adds on the doubt.
    const QString& engineWords() const { return engineWords_; }

private:
    QString engineWords_;
};

// Statements between its start and commit() are stored together, with one wait for the disk;
// a transaction that goes without commit() undoes them. It may be started inside another
// one, whose commit then stores them. When the outermost one has been committed or undone the
// connection holds no transaction: one that the engine cannot end is closed, which undoes it,
// and the file is opened again; should that fail, the lost handler is told once and no
// statement runs until the file is opened anew.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Throws AppError when the rows cannot be stored; they are then undone. The outermost
    // commit returns only once the rows have reached the file, and the folder holding it and its
    // log has been synced since the file was opened (the first commit that cannot sync it is
    // undone, saying so, as every save is until it can). A commit whose log was written
    // and whose sync failed throws UnconfirmedCommit: the file is opened again, and it may show
    // the rows although the disk never confirmed them.
    void commit();

private:
    QString name_;
    quint64 generation_ = 0;
    bool open_ = false;
};

// Called once when a connection stuck in a transaction was closed and its file cannot be opened
// again, with the file and the reason: nothing more can be stored.
void setLostHandler(std::function<void(const QString& path, const AppError&)> handler);

// How many statement texts the connection has prepared since it opened: a text run again is
// taken from the cache of prepared statements, and not counted again while it stays there.
quint64 statementsPrepared();

// Changes whenever a connection is opened, so that what was learnt of the tables can be
// dropped.
quint64 generation();

}  // namespace Database
