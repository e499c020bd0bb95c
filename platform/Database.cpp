#include "platform/Database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Regional.h"

// The schema and help pages live in a static library's resources, which must be registered.
static void initResources() {
    Q_INIT_RESOURCE(lanekeep);
}

namespace {

const QString ConnectionName = QStringLiteral("lanekeep");

struct TableInfo {
    QString key;
    QHash<QString, FieldType> fields;  // by lower-case name
    bool storesAsWritten = true;       // no default values, no triggers
};

struct State {
    QString path;
    int transactions = 0;                                   // savepoints open
    QHash<QString, TableInfo> tables;                       // by lower-case name
    QHash<QString, std::shared_ptr<QSqlQuery>> statements;  // prepared statements by their text
    quint64 generation = 0;
};

// Statements kept at most; the program runs a few dozen distinct ones.
constexpr int StatementCacheLimit = 200;

State& state() {
    static State s;
    return s;
}

AppError sqlError(const QSqlError& error) {
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database could not carry out the operation.");
    return AppError(ErrNum::DatabaseFailure, text);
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

void createSchema(QSqlDatabase& db) {
    initResources();
    QFile file(QStringLiteral(":/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrNum::DatabaseFailure, QStringLiteral("The database schema is missing."));
    QString text = QString::fromUtf8(file.readAll());
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    QSqlQuery q(db);
    if (!db.transaction())
        throw sqlError(db.lastError());
    for (const QString& statement : lines.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
        if (statement.trimmed().isEmpty())
            continue;
        if (!q.exec(statement)) {
            AppError e = sqlError(q.lastError());
            db.rollback();
            throw e;
        }
    }
    if (!db.commit())
        throw sqlError(db.lastError());
}

void readTableInfo(QSqlDatabase& db) {
    state().tables.clear();
    QSqlQuery tables(db);
    tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& name : names) {
        TableInfo info;
        QSqlQuery cols(db);
        cols.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name));
        while (cols.next()) {
            const QString field = cols.value(1).toString();
            info.fields.insert(field.toLower(), typeFromDeclaration(cols.value(2).toString()));
            if (cols.value(5).toInt() == 1)
                info.key = field;
            if (!cols.value(4).isNull())
                info.storesAsWritten = false;
        }
        QSqlQuery triggers(db);
        triggers.prepare(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                           "tbl_name = ? COLLATE NOCASE"));
        triggers.addBindValue(name);
        if (triggers.exec() && triggers.next() && triggers.value(0).toInt() > 0)
            info.storesAsWritten = false;
        state().tables.insert(name.toLower(), info);
    }
}

bool isNumberText(const QString& t) {
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

bool hasTables(QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")) &&
           q.next() && q.value(0).toInt() > 0;
}

// The engine's result codes for a damaged file and for a file that is not a database.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

bool isDamage(const QSqlError& error) {
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

// Runs the engine's quick integrity check, which reads every page but writes none. Throws
// DamagedDatabase for a damaged or foreign file, and the engine's error when the file cannot
// be read for another reason.
void requireSound(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList problems;
    QSqlError failure;
    if (q.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
        failure = q.lastError();
    } else {
        failure = q.lastError();
    }
    q.finish();
    if (failure.isValid() && failure.type() != QSqlError::NoError) {
        if (!isDamage(failure))
            throw sqlError(failure);
        problems << failure.databaseText().trimmed();
    }
    if (!problems.isEmpty())
        throw AppError(ErrNum::DamagedDatabase, problems.join(QLatin1Char('\n')));
}

bool isInsert(const QString& sql) {
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return insert.match(sql).hasMatch();
}

}  // namespace

namespace Database {

void open(const QString& path) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        AppError e = sqlError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ConnectionName);
        throw e;
    }
    QSqlQuery pragma(db);
    // A file that holds anything is tested before the first statement that could write to it,
    // so that a damaged or foreign file is left exactly as it was.
    if (QFileInfo(path).size() > 0) {
        try {
            // One program owns the file (see below); set first so that the test takes the
            // same locks as everything after it.
            pragma.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            requireSound(db);
        } catch (const AppError&) {
            pragma = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(ConnectionName);
            throw;
        }
    }
    // Small pages: every commit writes only the few pages it changed to the journal, so small
    // pages keep each commit's writes small. It counts only for a file being created.
    pragma.exec(QStringLiteral("PRAGMA page_size=1024"));
    // One program owns the file while it runs (a second instance is refused at start-up), so
    // no statement needs to take file locks. Set before WAL so that no shared-memory file is
    // used. No second connection can open the file meanwhile.
    pragma.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // FULL waits for the disk at every commit, so that a committed row survives a power cut
    // as well as a crash of the program.
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    pragma.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    // 8 MB of pages: the whole of a large database is read by the check, and the cache need
    // not hold it.
    pragma.exec(QStringLiteral("PRAGMA cache_size=-8000"));
    // A new file, or one left empty by a start that never got as far as the tables, gets them;
    // a file that holds any table is never altered.
    if (!hasTables(db))
        createSchema(db);
    state().path = path;
    ++state().generation;
    readTableInfo(db);
}

void close() {
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            state().statements.clear();  // they hold the connection open
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    const quint64 generation = state().generation;
    state() = State{};
    state().generation = generation + 1;
}

bool isOpen() {
    return QSqlDatabase::contains(ConnectionName) &&
           QSqlDatabase::database(ConnectionName, false).isOpen();
}

QString path() {
    if (state().path.isEmpty())
        return DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName));
    return state().path;
}

QSqlDatabase connection() {
    if (!isOpen()) {
        DataFolder::ensureExists();
        open(DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName)));
    }
    return QSqlDatabase::database(ConnectionName, false);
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
            // An empty box's text is a null QString, which the driver would store as Null.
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

static qint64 run(const QString& sql, const QVariantList& values);

qint64 execute(const QString& sql, const QVariantList& values) {
    if (!isInsert(sql))
        return run(sql, values);
    // Keys are 32-bit: a row that would get a larger one is undone before it is stored.
    Transaction insert;
    const qint64 key = run(sql, values);
    if (key > std::numeric_limits<qint32>::max() || key < std::numeric_limits<qint32>::min())
        throw AppError::overflow();
    insert.commit();
    return key;
}

static qint64 run(const QString& sql, const QVariantList& values) {
    auto statement = cachedQuery(sql);
    QSqlQuery& q = *statement;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        q.bindValue(
            i, v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
    }
    if (!q.exec()) {
        const AppError failure = sqlError(q.lastError());
        q.finish();
        throw failure;
    }
    const qint64 result = isInsert(sql) ? q.lastInsertId().toLongLong() : q.numRowsAffected();
    q.finish();
    return result;
}

std::shared_ptr<QSqlQuery> cachedQuery(const QString& sql) {
    QSqlDatabase db = connection();
    auto& cache = state().statements;
    auto found = cache.constFind(sql);
    if (found != cache.constEnd())
        return *found;
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw sqlError(q->lastError());
    if (cache.size() >= StatementCacheLimit)
        cache.clear();
    cache.insert(sql, q);
    return q;
}

quint64 generation() {
    return state().generation;
}

FileCheck checkFile() {
    FileCheck result;
    try {
        // Opening the file tests it; a file open already is tested again.
        const bool tested = !isOpen();
        QSqlDatabase db = connection();
        if (!tested)
            requireSound(db);
    } catch (const AppError& e) {
        result.state =
            e.number() == ErrNum::DamagedDatabase ? FileState::Damaged : FileState::Unreadable;
        result.detail = e.description();
        return result;
    }
    // A write of what is already there, undone at once: it tells whether anything can be
    // stored without changing a byte of the file. Outside a transaction it is rolled back
    // whole, so that not even the write-ahead log receives it; inside one, to a savepoint.
    QSqlQuery q(connection());
    QString failure;
    auto probe = [&] {
        int version = 0;
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            version = q.value(0).toInt();
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
            failure = q.lastError().databaseText();
    };
    if (state().transactions == 0 && q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        probe();
        q.exec(QStringLiteral("ROLLBACK"));
    } else if (q.exec(QStringLiteral("SAVEPOINT lk_probe"))) {
        probe();
        q.exec(QStringLiteral("ROLLBACK TO lk_probe"));
        q.exec(QStringLiteral("RELEASE lk_probe"));
    } else {
        failure = q.lastError().databaseText();
    }
    if (!failure.isNull()) {
        result.state = FileState::ReadOnly;
        result.detail = failure.trimmed().isEmpty()
                            ? QStringLiteral("The database cannot be written.")
                            : failure.trimmed();
    }
    return result;
}

namespace {
void runControl(const QString& sql) {
    auto statement = cachedQuery(sql);
    const bool ok = statement->exec();
    const QSqlError error = statement->lastError();
    statement->finish();
    if (!ok)
        throw sqlError(error);
}
}  // namespace

Transaction::Transaction() {
    name_ = QStringLiteral("lk_t%1").arg(state().transactions);
    runControl(QStringLiteral("SAVEPOINT ") + name_);
    generation_ = state().generation;
    open_ = true;
    ++state().transactions;
}

Transaction::~Transaction() {
    // A connection closed meanwhile took the transaction with it.
    if (!open_ || !isOpen() || generation_ != state().generation)
        return;
    --state().transactions;
    try {
        runControl(QStringLiteral("ROLLBACK TO ") + name_);
        runControl(QStringLiteral("RELEASE ") + name_);
    } catch (const AppError&) {
        // The engine has undone the transaction itself already.
    }
}

void Transaction::commit() {
    if (!open_)
        return;
    if (generation_ != state().generation)
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("The database was closed before the rows were stored."));
    // When this fails the rows are not stored, and going out of scope undoes them.
    runControl(QStringLiteral("RELEASE ") + name_);
    open_ = false;
    --state().transactions;
}

}  // namespace Database
