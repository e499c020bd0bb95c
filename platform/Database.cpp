#include "platform/Database.h"

#include <sqlite3.h>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/AppError.h"
#include "platform/CaseFolding.h"
#include "platform/Conversions.h"
#include "platform/DataFolder.h"
#include "platform/DatabaseEngine.h"
#include "platform/DatabaseFileTest.h"
#include "platform/FileReplacement.h"
#include "platform/LruCache.h"
#include "platform/Regional.h"
#include "platform/Statement.h"

// The schema and help pages live in a static library's resources, which must be registered.
static void initResources() {
    Q_INIT_RESOURCE(lanekeep);
}

namespace {

using Database::Engine::createSchema;
using Database::FileTest::requireSound;

struct TableInfo {
    QString key;
    QHash<QString, FieldType> fields;  // by lower-case name
    bool storesAsWritten = true;       // no default values, no triggers
};

// Statements kept at most; the program runs a few dozen distinct ones.
constexpr int StatementCacheLimit = 200;

struct State {
    sqlite3* db = nullptr;
    QString path;
    int transactions = 0;  // the outermost transaction and the savepoints inside it
    // A nested transaction could not be undone: its rows are still part of the outermost one,
    // which must not be stored.
    bool doomed = false;
    QHash<QString, TableInfo> tables;  // by lower-case name
    // Prepared statements not in use, by their text.
    LruCache<QString, sqlite3_stmt*> statements{StatementCacheLimit};
    quint64 prepared = 0;  // texts prepared since the connection opened
    quint64 generation = 0;
    // The folder holding the file and its log has been synced since the connection opened; why
    // it could not be, when the last try failed.
    bool folderSynced = false;
    QString folderFailure;
};

// What the guard of the keys raises; the one place that reports failures turns it into the
// overflow error.
constexpr const char* KeyOverflow = "lanekeep: key outside 32 bits";

State& state() {
    static State s;
    return s;
}

// Set when a connection stuck in a transaction was closed and its file could not be opened
// again: no statement may then open the file behind the user's back, until it is opened anew.
struct Lost {
    bool lost = false;
    std::function<void(const QString&, const AppError&)> handler;
};

Lost& lost() {
    static Lost l;
    return l;
}

FieldType typeFromDeclaration(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.startsWith(QLatin1String("SMALLINT")))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("INT")))
        return FieldType::Long;
    if (t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("REAL")))
        return FieldType::Double;
    if (t.startsWith(QLatin1String("DATE")))
        return FieldType::Date;
    return FieldType::Text;
}

// Runs statements that return nothing the caller reads.
void exec(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Database::Engine::failure(db);
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

void readTableInfo() {
    state().tables.clear();
    QStringList names;
    Statement tables(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (tables.step())
        names << tables.columnString(0);
    Statement triggers(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                       "tbl_name = ? COLLATE NOCASE"));
    for (const QString& name : names) {
        TableInfo info;
        Statement cols(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(name)));
        while (cols.step()) {
            const QString field = cols.columnString(1);
            info.fields.insert(field.toLower(), typeFromDeclaration(cols.columnString(2)));
            if (cols.columnInt(5) == 1)
                info.key = field;
            if (!cols.isNull(4))
                info.storesAsWritten = false;
        }
        triggers.bind(1, name);
        if (triggers.step() && triggers.columnInt64(0) > 0)
            info.storesAsWritten = false;
        triggers.reset();
        state().tables.insert(name.toLower(), info);
    }
}

// lk_round_away(value, decimals): the value rounded as the program rounds averages, halves away
// from zero on its decimal digits, so that a statement over many rows stores what the program
// would store row by row. Null gives Null.
void roundAway(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(
        context, Conv::roundAway(sqlite3_value_double(values[0]), sqlite3_value_int(values[1])));
}

void addFunctions(sqlite3* db) {
    if (sqlite3_create_function_v2(db, "lk_round_away", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   roundAway, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Database::Engine::failure(db);
}

// Keys are 32-bit: the engine itself refuses a row whose key would fall outside
// -2,147,483,648..2,147,483,647, whatever statement inserts it or moves its key, and undoes only
// that statement. The guards live in the connection's temporary schema, so the file is not
// changed. An UPDATE moves a key only through its field or the engine's names for the row id,
// so an UPDATE of other fields does not run the guard at all.
void guardKeys(sqlite3* db) {
    int n = 0;
    for (auto t = state().tables.constBegin(); t != state().tables.constEnd(); ++t) {
        if (t->key.isEmpty())
            continue;
        const QString when = QStringLiteral(
                                 "ON main.%1 WHEN NEW.rowid NOT BETWEEN -2147483648 AND "
                                 "2147483647 BEGIN SELECT RAISE(ABORT, '%2'); END")
                                 .arg(quoted(t.key()), QLatin1String(KeyOverflow));
        exec(db, QStringLiteral("CREATE TEMP TRIGGER lk_key_%1 AFTER INSERT ").arg(++n) + when);
        exec(db, QStringLiteral("CREATE TEMP TRIGGER lk_key_%1 AFTER UPDATE OF %2, rowid, oid, "
                                "_rowid_ ")
                         .arg(++n)
                         .arg(quoted(t->key)) +
                     when);
    }
}

bool isNumberText(const QString& t) {
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

bool hasTables() {
    Statement q(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"));
    return q.step() && q.columnInt64(0) > 0;
}

// An INSERT statement, by its first word.
bool isInsert(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return QStringView(sql).mid(i, 6).compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 &&
           (i + 6 == sql.size() || !sql[i + 6].isLetterOrNumber());
}

void finalizeIdle() {
    state().statements.clear([](sqlite3_stmt* statement) { sqlite3_finalize(statement); });
}

bool inWriteAheadLog(sqlite3* db) {
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) != SQLITE_OK)
        return false;
    const bool wal =
        sqlite3_step(mode) == SQLITE_ROW &&
        qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    return wal;
}

// Called by the engine before every commit. The engine makes its log when the connection first
// reads, syncs the log's folder once at the first commit and goes on whatever the disk answers:
// a log whose name never reached the disk may vanish in a power cut with every commit in it. So
// the folder is synced here first, and while it cannot be, the commit is turned into an undo,
// which stores nothing for certain. A folder that cannot be opened is left as the engine leaves
// it; some file systems cannot sync a folder, and their new files are as lasting as they can make
// them.
int beforeCommit(void* connection) {
    if (state().folderSynced)
        return 0;
    sqlite3* db = static_cast<sqlite3*>(connection);
    const QString folder =
        QFileInfo(QString::fromUtf8(sqlite3_db_filename(db, "main"))).absolutePath();
    bool opened = false;
    if (const int error = FileReplacement::folderSyncError(folder, &opened); opened && error != 0) {
        state().folderFailure =
            QStringLiteral(
                "The folder %1 that holds the database could not be synced (%2): nothing was "
                "stored.")
                .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
        return 1;
    }
    state().folderSynced = true;
    state().folderFailure.clear();
    return 0;
}

// A connection left inside a transaction after its undo or commit failed: closing it makes the
// engine undo what is open, and the file is opened again through the test of an existing file.
// When it cannot be, nothing more can be stored, which is said once: no statement reaches the
// connection again until the file is opened anew.
void reopenStuck() {
    const QString file = Database::path();
    Database::close();
    try {
        Database::open(file);
    } catch (const AppError& e) {
        Database::close();
        lost().lost = true;
        if (lost().handler)
            lost().handler(file, e);
    }
}

}  // namespace

namespace Database {

void open(const QString& path) {
    close();
    lost().lost = false;
    // A file that holds anything, or beside which a log or journal does, is tested before any
    // connection that could write to it is opened: a damaged, foreign or unwritable file, and
    // what lies beside it, are left exactly as they were.
    // The engine opens the file tested, not the link to it, which may lead elsewhere by now.
    const QString file = FileTest::beforeUse(path);
    sqlite3* db = nullptr;
    // One thread does every access (the user interface's), so the engine need not guard the
    // connection against others: no lock is taken around each call.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const AppError failure = Engine::failure(db);
        sqlite3_close(db);
        throw failure;
    }
    state().db = db;
    ++state().generation;
    try {
        sqlite3_extended_result_codes(db, 1);
        // Small pages: every commit writes only the few pages it changed to the journal, so
        // small pages keep each commit's writes small. It counts only for a file being created.
        // One program owns the file while it runs (a second instance is refused at start-up),
        // so no statement needs to take file locks. Set before WAL so that no shared-memory
        // file is used. No second connection can open the file meanwhile.
        // FULL waits for the disk at every commit, so that a committed row survives a power
        // cut as well as a crash of the program.
        // 8 MB of pages: the whole of a large database is read by the check, and the cache need
        // not hold it.
        QString logFailure;
        for (const char* pragma :
             {"PRAGMA page_size=1024", "PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL",
              "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=5000", "PRAGMA cache_size=-8000"})
            if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK &&
                qstrcmp(pragma, "PRAGMA journal_mode=WAL") == 0)
                logFailure = QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
        // A file left without its log (the disk failed the switch) would end every commit by
        // removing a journal, which no sync of its folder follows: a power cut soon after could
        // bring the journal back and undo the commit, after the export files it vouched for were
        // replaced. Such a file is not used; one that cannot be written stores nothing anyway.
        // A switch that failed may still read as done: the mode of an empty file is written
        // with its first page.
        if ((!logFailure.isEmpty() || !inWriteAheadLog(db)) && sqlite3_db_readonly(db, "main") == 0)
            throw AppError(ErrNum::DatabaseFailure,
                           QStringLiteral("The database %1 could not be switched to its "
                                          "write-ahead log (%2): nothing was stored.")
                               .arg(path, logFailure.isEmpty()
                                              ? QStringLiteral("it stays in another journal mode")
                                              : logFailure));
        // A new file, or one left empty by a start that never got as far as the tables, gets
        // them; a file that holds any table is never altered.
        if (!hasTables())
            createSchema(db);
        readTableInfo();
        guardKeys(db);
        addFunctions(db);
        CaseFolding::addFunctions(db);
        // From the first save on: the connection's own set-up stores no row.
        sqlite3_commit_hook(db, beforeCommit, db);
    } catch (const AppError&) {
        close();
        throw;
    }
    state().path = path;
}

void close() {
    if (state().db) {
        finalizeIdle();
        // Statements still borrowed are finalized when they are given back; the connection
        // closes with the last of them.
        sqlite3_close_v2(state().db);
    }
    const quint64 generation = state().generation;
    state() = State{};
    state().generation = generation + 1;
}

bool isOpen() {
    return state().db != nullptr;
}

QString path() {
    if (state().path.isEmpty())
        return DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName));
    return state().path;
}

FieldType fieldType(const QString& table, const QString& field) {
    auto t = state().tables.constFind(table.toLower());
    if (t == state().tables.constEnd())
        return FieldType::Text;
    return t->fields.value(field.toLower(), FieldType::Text);
}

std::optional<FieldType> findFieldType(const QString& table, const QString& field) {
    const QString name = field.toLower();
    auto t = state().tables.constFind(table.toLower());
    if (t != state().tables.constEnd()) {
        auto f = t->fields.constFind(name);
        if (f != t->fields.constEnd())
            return *f;
    }
    // Fields of the same name have the same type in every table.
    for (const TableInfo& other : std::as_const(state().tables)) {
        auto f = other.fields.constFind(name);
        if (f != other.fields.constEnd())
            return *f;
    }
    return std::nullopt;
}

bool hasField(const QString& table, const QString& field) {
    auto t = state().tables.constFind(table.toLower());
    return t != state().tables.constEnd() && t->fields.contains(field.toLower());
}

bool storesAsWritten(const QString& table) {
    auto t = state().tables.constFind(table.toLower());
    return t != state().tables.constEnd() && t->storesAsWritten;
}

bool isKeyField(const QString& table, const QString& field) {
    return keyField(table).compare(field, Qt::CaseInsensitive) == 0;
}

QString keyField(const QString& table) {
    return state().tables.value(table.toLower()).key;
}

QVariant toStored(FieldType type, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    switch (type) {
        case FieldType::Text: {
            // A date written into a text field reads as the user sees dates.
            if (value.typeId() == QMetaType::QDate)
                return Regional::shortDate(value.toDate());
            // An empty box's text is a null QString, which is bound as Null.
            const QString text = value.toString();
            return text.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(text);
        }
        case FieldType::Date: {
            QDate d;
            if (value.typeId() == QMetaType::QDate)
                d = value.toDate();
            else if (value.typeId() == QMetaType::QDateTime)
                d = value.toDateTime().date();
            else if (isText)
                d = Regional::parseDate(value.toString()).value_or(QDate());
            if (!d.isValid())
                throw AppError::typeMismatch();
            return d.toString(Qt::ISODate);
        }
        case FieldType::Double: {
            if (isText && !isNumberText(value.toString()))
                throw AppError::typeMismatch();
            const double v = isText ? value.toString().trimmed().toDouble() : value.toDouble();
            if (!std::isfinite(v))
                throw AppError::overflow();
            return v;
        }
        case FieldType::Integer:
        case FieldType::Long: {
            if (isText && !isNumberText(value.toString()))
                throw AppError::typeMismatch();
            double v = isText ? value.toString().trimmed().toDouble() : value.toDouble();
            // The engine rounds halves to even when a fraction is stored in a whole-number field.
            v = std::nearbyint(v);
            const double limit = type == FieldType::Integer ? 32767.0 : 2147483647.0;
            if (!std::isfinite(v) || v > limit || v < -limit - 1)
                throw AppError::overflow();
            return qint64(v);
        }
    }
    return value;
}

QVariant fromStored(FieldType type, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
        case FieldType::Date: {
            QDate d = QDate::fromString(value.toString(), Qt::ISODate);
            return d.isValid() ? QVariant(d) : value;
        }
        case FieldType::Integer:
        case FieldType::Long: {
            if (value.typeId() == QMetaType::Int)
                return value;
            // A value past 32 bits (a key of a file written elsewhere) is kept whole, never
            // wrapped into another row's key.
            const qint64 whole = value.toLongLong();
            if (whole > std::numeric_limits<qint32>::max() ||
                whole < std::numeric_limits<qint32>::min())
                return QVariant(whole);
            return QVariant(int(whole));
        }
        case FieldType::Double:
            return value.typeId() == QMetaType::Double ? value : QVariant(value.toDouble());
        case FieldType::Text:
            return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    }
    return value;
}

qint64 execute(const QString& sql, const QVariantList& values) {
    Statement statement(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bindValue(i + 1, values[i]);
    while (statement.step()) {
    }
    return isInsert(sql) ? statement.lastInsertKey() : statement.changes();
}

quint64 generation() {
    return state().generation;
}

quint64 statementsPrepared() {
    return state().prepared;
}

FileCheck checkFile() {
    FileCheck result;
    sqlite3* db = nullptr;
    try {
        // Opening the file tests it; a file open already is tested again.
        const bool tested = !isOpen();
        db = Engine::connection();
        if (!tested)
            requireSound(db);
    } catch (const AppError& e) {
        result.state = e.number() == ErrNum::DamagedDatabase   ? FileState::Damaged
                       : e.number() == ErrNum::ForeignDatabase ? FileState::Foreign
                                                               : FileState::Unreadable;
        result.detail = e.description();
        return result;
    }
    // A write of what is already there, undone at once: it tells whether anything can be
    // stored without changing a byte of the file. Outside a transaction it is rolled back
    // whole, so that not even the write-ahead log receives it; inside one, to a savepoint.
    QString failure;
    auto run = [&](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    auto probe = [&] {
        qint64 version = 0;
        {
            Statement q(QStringLiteral("PRAGMA user_version"));
            if (q.step())
                version = q.columnInt64(0);
        }
        if (!run(QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData()))
            failure = QString::fromUtf8(sqlite3_errmsg(db));
    };
    const bool outermost = state().transactions == 0;
    if (outermost && run("BEGIN IMMEDIATE")) {
        probe();
        run("ROLLBACK");
    } else if (run("SAVEPOINT lk_probe")) {
        probe();
        if ((!run("ROLLBACK TO lk_probe") || !run("RELEASE lk_probe")) && !outermost)
            state().doomed = true;
    } else {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The write must not outlive the test as an open transaction that every later statement
    // would join.
    if (outermost && !sqlite3_get_autocommit(db))
        reopenStuck();
    if (!failure.isNull()) {
        result.state = FileState::ReadOnly;
        result.detail = failure.trimmed().isEmpty()
                            ? QStringLiteral("The database cannot be written.")
                            : failure.trimmed();
    }
    return result;
}

void checkpoint() {
    sqlite3* db = Engine::connection();
    int logged = 0;
    int copied = 0;
    // The engine syncs the log before it copies it, and the database file after.
    if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_FULL, &logged, &copied) !=
        SQLITE_OK)
        throw Engine::failure(db);
    if (logged != copied)
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("Only %1 of the %2 pages of the log could be copied into the "
                                      "database file.")
                           .arg(copied)
                           .arg(logged));
}

namespace {
void runControl(const QString& sql) {
    Statement statement(sql);
    statement.step();
}

// A failed sync of the log (or of its folder) comes after the log was written whole: what it
// held may be in the file or not, and the disk has not said which.
bool syncFailed(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    return code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_DIR_FSYNC;
}

AppError transactionUndone() {
    return AppError(ErrNum::DatabaseFailure,
                    QStringLiteral("The database undid the transaction after a failure: "
                                   "nothing since its start is stored."));
}
}  // namespace

// The outermost transaction is a real one: its undo is a full ROLLBACK, which writes nothing,
// where releasing a savepoint after rolling back to it must write the log and can fail on a
// full disk, leaving the connection inside a transaction that every later one would join and
// that would never reach the file.
Transaction::Transaction() {
    const int depth = state().transactions;
    if (depth == 0) {
        // A connection that still holds a transaction nobody owns cannot store anything.
        sqlite3* db = Engine::connection();
        if (!sqlite3_get_autocommit(db)) {
            reopenStuck();
            Engine::connection();
        }
        state().doomed = false;
        runControl(QStringLiteral("BEGIN"));
    } else {
        name_ = QStringLiteral("lk_t%1").arg(depth);
        runControl(QStringLiteral("SAVEPOINT ") + name_);
    }
    generation_ = state().generation;
    open_ = true;
    ++state().transactions;
}

Transaction::~Transaction() {
    // A connection closed meanwhile took the transaction with it.
    if (!open_ || !isOpen() || generation_ != state().generation)
        return;
    --state().transactions;
    if (name_.isEmpty()) {
        // Whatever failed, the connection must leave this scope holding no transaction.
        state().doomed = false;
        sqlite3_exec(state().db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(state().db))
            reopenStuck();
        return;
    }
    try {
        runControl(QStringLiteral("ROLLBACK TO ") + name_);
        runControl(QStringLiteral("RELEASE ") + name_);
    } catch (const AppError&) {
        state().doomed = true;
    }
}

void Transaction::commit() {
    if (!open_)
        return;
    if (generation_ != state().generation)
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("The database was closed before the rows were stored."));
    if (!name_.isEmpty()) {
        // When this fails the rows are not stored, and going out of scope undoes them.
        runControl(QStringLiteral("RELEASE ") + name_);
        open_ = false;
        --state().transactions;
        return;
    }
    sqlite3* db = state().db;
    // Rows that a failed undo inside left in place are not the ones the caller meant to store.
    if (state().doomed)
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("A part of the transaction could not be undone: nothing "
                                      "of it is stored."));
    if (sqlite3_get_autocommit(db)) {
        open_ = false;
        --state().transactions;
        throw transactionUndone();
    }
    // A commit that failed may have written its log and failed only to sync it: closing the
    // connection drops what it wrote where it can, and the file opened again holds what is
    // stored, which the caller may ask. Going out of scope then undoes nothing more.
    try {
        runControl(QStringLiteral("COMMIT"));
    } catch (const AppError& e) {
        const bool unconfirmed = syncFailed(db);
        const QString words = QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
        reopenStuck();
        if (unconfirmed)
            throw UnconfirmedCommit(e, words);
        throw;
    }
    if (!sqlite3_get_autocommit(db))
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("The database still holds the transaction after its "
                                      "commit: the rows are not stored."));
    open_ = false;
    --state().transactions;
}

void setLostHandler(std::function<void(const QString& path, const AppError&)> handler) {
    lost().handler = std::move(handler);
}

}  // namespace Database

namespace Database::Engine {

void createSchema(sqlite3* db) {
    initResources();
    QFile file(QStringLiteral(":/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrNum::DatabaseFailure, QStringLiteral("The database schema is missing."));
    const QString schema = QString::fromUtf8(file.readAll());
    // Every caller closes the connection when this throws, which ends whatever the undo
    // could not.
    exec(db, QStringLiteral("BEGIN"));
    try {
        exec(db, schema);
        exec(db, QStringLiteral("COMMIT"));
    } catch (const AppError&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3* connection() {
    if (!isOpen()) {
        if (lost().lost)
            throw AppError(ErrNum::DatabaseFailure,
                           QStringLiteral("The database file could not be opened again after a "
                                          "failure: nothing more can be stored."));
        DataFolder::ensureExists();
        open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    }
    return state().db;
}

sqlite3_stmt* take(const QString& sql) {
    sqlite3* db = connection();
    if (std::optional<sqlite3_stmt*> idle = state().statements.take(sql))
        return *idle;
    ++state().prepared;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        throw failure(db);
    return statement;
}

void giveBack(const QString& sql, sqlite3_stmt* statement, quint64 generation) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A text in use twice at once had a statement of its own: the one back first is kept.
    if (generation != state().generation ||
        !state().statements.insert(sql, statement,
                                   [](sqlite3_stmt* oldest) { sqlite3_finalize(oldest); }))
        sqlite3_finalize(statement);
}

void requireIntactTransaction(sqlite3* db) {
    if (state().transactions > 0 && db == state().db && sqlite3_get_autocommit(db))
        throw transactionUndone();
}

AppError failure(sqlite3* db) {
    if (!db)
        return AppError(ErrNum::DatabaseFailure,
                        QStringLiteral("The database could not carry out the operation."));
    const char* message = sqlite3_errmsg(db);
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER &&
        qstrcmp(message, KeyOverflow) == 0)
        return AppError::overflow();
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_COMMITHOOK &&
        !state().folderFailure.isEmpty())
        return AppError(ErrNum::DatabaseFailure, state().folderFailure);
    QString text = QString::fromUtf8(message).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database could not carry out the operation.");
    // A save whose sync failed may have reached the file all the same: "nothing stored" would be
    // a guess.
    if (syncFailed(db))
        text += QStringLiteral(". The disk did not confirm the save: it may be stored or not.");
    return AppError(ErrNum::DatabaseFailure, text);
}

}  // namespace Database::Engine
