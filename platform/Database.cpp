#include "platform/Database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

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
};

struct State {
    QString path;
    QHash<QString, TableInfo> tables;  // by lower-case name
};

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
        }
        state().tables.insert(name.toLower(), info);
    }
}

bool isWholeText(const QString& t) {
    bool ok = false;
    t.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

namespace Database {

void open(const QString& path) {
    close();
    const bool existed = QFileInfo::exists(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        AppError e = sqlError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ConnectionName);
        throw e;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // WAL with NORMAL keeps every committed row through a crash of the program.
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    pragma.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    if (!existed)
        createSchema(db);
    state().path = path;
    readTableInfo(db);
}

void close() {
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    state() = State{};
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
            if (isText && !isWholeText(value.toString()))
                throw AppError::typeMismatch();
            return isText ? value.toString().trimmed().toDouble() : value.toDouble();
        }
        case FieldType::Integer:
        case FieldType::Long: {
            if (isText && !isWholeText(value.toString()))
                throw AppError::typeMismatch();
            double v = isText ? value.toString().trimmed().toDouble() : value.toDouble();
            // The engine rounds halves to even when a fraction is stored in a whole-number field.
            v = std::nearbyint(v);
            const double limit = type == FieldType::Integer ? 32767.0 : 2147483647.0;
            if (v > limit || v < -limit - 1)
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
        case FieldType::Long:
            return QVariant(value.toInt());
        case FieldType::Double:
            return QVariant(value.toDouble());
        case FieldType::Text:
            return QVariant(value.toString());
    }
    return value;
}

qint64 execute(const QString& sql, const QVariantList& values) {
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw sqlError(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate))
                                                      : v);
    if (!q.exec())
        throw sqlError(q.lastError());
    return q.lastInsertId().isValid() ? q.lastInsertId().toLongLong() : q.numRowsAffected();
}

}  // namespace Database
