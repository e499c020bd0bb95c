/*
 * Wraps one prepared statement borrowed from Database::Engine. Construction takes it together with
 * the database generation current at that moment, and destruction gives both back. Every bind goes
 * through readyToBind, which resets a statement left part-way through its rows. Texts are copied
 * into per-position buffers in texts_ and handed to the engine without a copy of its own, so each
 * buffer must outlive its binding. step refuses a statement from an earlier generation and resets
 * the statement when it ends or fails, so it can run again at once. Column readers either convert
 * to Qt types or return views into the engine's memory.
 */
#include "platform/Statement.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/DatabaseEngine.h"

namespace {

// Texts up to this length are within the engine's length limit, which the program never lowers.
constexpr qsizetype TextChecked = 1'000'000;

// Used after each bind call: any code other than SQLITE_OK becomes the engine's own failure for
// the statement's connection.
void check(sqlite3_stmt* statement, int rc) {
    if (rc != SQLITE_OK)
        throw Database::Engine::failure(sqlite3_db_handle(statement));
}

}  // namespace

Statement::Statement(const QString& sql)
    : sql_(sql), statement_(Database::Engine::take(sql)), generation_(Database::generation()) {
    // With no statement, parameters_ stays 0, so slot maps every position to the spare slot 0.
    parameters_ = statement_ ? sqlite3_bind_parameter_count(statement_) : 0;
}

Statement::~Statement() {
    // A moved-from object holds nullptr here and gives nothing back.
    if (statement_)
        Database::Engine::giveBack(sql_, statement_, generation_);
}

Statement::Statement(Statement&& other) noexcept
    : sql_(std::move(other.sql_)),
      statement_(other.statement_),
      generation_(other.generation_),
      parameters_(other.parameters_),
      midRows_(other.midRows_),
      texts_(std::move(other.texts_)) {
    // Clearing the source keeps its destructor from returning the same statement a second time.
    other.statement_ = nullptr;
}

void Statement::readyToBind() {
    // sqlite3_reset leaves the bound values in place, so values bound earlier survive this reset.
    if (midRows_) {
        sqlite3_reset(statement_);
        midRows_ = false;
    }
}

void Statement::bind(int position, int value) {
    readyToBind();
    check(statement_, sqlite3_bind_int(statement_, position, value));
}

void Statement::bind(int position, qint64 value) {
    readyToBind();
    check(statement_, sqlite3_bind_int64(statement_, position, value));
}

void Statement::bind(int position, double value) {
    readyToBind();
    check(statement_, sqlite3_bind_double(statement_, position, value));
}

// With three "?" in the statement, positions 1..3 keep their own buffers. Position 0, 4 or -1 all
// land in slot 0, and the bind that follows is refused through check.
size_t Statement::slot(int position) const {
    // A position the statement does not have shares slot 0; the engine refuses it.
    return position >= 1 && position <= parameters_ ? size_t(position) : 0;
}

char* Statement::textBuffer(int position, qsizetype size) {
    readyToBind();
    // The engine refuses a text this long after it has let go of the value bound before, and
    // the buffer would be gone too: refused before anything changes.
    if (size > TextChecked &&
        size > sqlite3_limit(sqlite3_db_handle(statement_), SQLITE_LIMIT_LENGTH, -1))
        throw AppError(ErrNum::DatabaseFailure, QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)));
    // The vector grows only as far as the highest position bound so far. Binding position 3 first
    // makes four entries, and entry 0 stays spare.
    const size_t index = slot(position);
    if (texts_.size() <= index)
        texts_.resize(index + 1);
    QByteArray& buffer = texts_[index];
    buffer.resize(size);
    return buffer.data();
}

void Statement::bindBuffer(int position, qsizetype size) {
    const QByteArray& buffer = texts_[slot(position)];
    // SQLITE_STATIC tells the engine to keep this pointer rather than copy the text, so the buffer
    // must stay unchanged until the position is bound again.
    check(statement_, sqlite3_bind_text64(statement_, position, buffer.constData(),
                                          sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8));
}

void Statement::bind(int position, QByteArrayView utf8) {
    if (utf8.isNull())
        return bind(position, Null);
    // The view is copied into the position's buffer, so the caller's bytes need not outlive the
    // call.
    std::copy_n(utf8.data(), utf8.size(), textBuffer(position, utf8.size()));
    bindBuffer(position, utf8.size());
}

void Statement::bind(int position, QStringView text) {
    if (text.isNull())
        return bind(position, Null);
    // Most texts are ASCII: they are narrowed in place rather than converted.
    char* out = textBuffer(position, text.size());
    // On the first character at or above 0x80 the partly narrowed buffer is abandoned. The whole
    // text is bound again as UTF-8 into the same buffer, so "café" is sent as five bytes, not
    // four.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return bind(position, QByteArrayView(text.toUtf8()));
        out[i] = char(c);
    }
    bindBuffer(position, text.size());
}

void Statement::bind(int position, NullValue) {
    readyToBind();
    check(statement_, sqlite3_bind_null(statement_, position));
}

void Statement::bindValue(int position, const QVariant& value) {
    // A QVariant holding a null QString reports isNull, so it binds Null rather than empty text.
    if (!value.isValid() || value.isNull())
        return bind(position, Null);
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Every integer kind and bool goes through toLongLong, so true binds 1 and false binds
            // 0.
            return bind(position, qint64(value.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return bind(position, value.toDouble());
        case QMetaType::QString:
            return bind(position, *static_cast<const QString*>(value.constData()));
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
            if (bytes.isNull())
                return bind(position, Null);
            readyToBind();
            // Unlike texts, bytes are bound with SQLITE_TRANSIENT: the engine makes its own copy
            // before this call returns.
            check(statement_, sqlite3_bind_blob64(statement_, position, bytes.constData(),
                                                  sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
            return;
        }
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            // An invalid date binds Null rather than an empty string.
            return date.isValid() ? bind(position, date.toString(Qt::ISODate))
                                  : bind(position, Null);
        }
        case QMetaType::QDateTime: {
            const QDateTime when = value.toDateTime();
            // Milliseconds are kept in the text, so two times within the same second stay
            // distinct.
            return when.isValid() ? bind(position, when.toString(Qt::ISODateWithMs))
                                  : bind(position, Null);
        }
        default:
            return bind(position, value.toString());
    }
}

bool Statement::step() {
    if (!statement_)
        return false;
    // A different generation means the database was closed after this statement was taken, so its
    // handle cannot be stepped.
    if (generation_ != Database::generation())
        throw AppError(ErrNum::DatabaseFailure,
                       QStringLiteral("The database was closed before the statement ran."));
    // Checked on every step, before the engine runs anything.
    Database::Engine::requireIntactTransaction(sqlite3_db_handle(statement_));
    const int rc = sqlite3_step(statement_);
    // Set only on a row. After the end or a failure the statement is already reset, so the next
    // bind need not reset it again.
    midRows_ = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Reset at the end so the statement can run again without the caller calling reset().
        sqlite3_reset(statement_);
        return false;
    }
    // The failure is captured before the reset, so its message describes this step.
    const AppError failure = Database::Engine::failure(sqlite3_db_handle(statement_));
    sqlite3_reset(statement_);
    throw failure;
}

void Statement::reset() {
    if (statement_)
        sqlite3_reset(statement_);
    // Cleared even without a statement, so no later bind tries to reset one.
    midRows_ = false;
}

int Statement::columnCount() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

QString Statement::columnName(int column) const {
    // Columns count from 0. Unlike columnCount, this reader assumes a statement is present.
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

Statement::ColumnType Statement::columnType(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

int Statement::columnInt(int column) const {
    return sqlite3_column_int(statement_, column);
}

qint64 Statement::columnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

QByteArrayView Statement::columnText(int column) const {
    // The text first, then its length: the order the engine asks for.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArrayView(text, sqlite3_column_bytes(statement_, column));
}

QString Statement::columnString(int column) const {
    return QString::fromUtf8(columnText(column));
}

QVariant Statement::columnValue(int column) const {
    switch (columnType(column)) {
        case ColumnType::Integer:
            // Integer columns always come back as qint64, even when the value would fit an int.
            return QVariant(columnInt64(column));
        case ColumnType::Real:
            return QVariant(columnDouble(column));
        case ColumnType::Text:
            return QVariant(columnString(column));
        case ColumnType::Blob: {
            // The blob is copied into a QByteArray, so the value outlives the next step.
            const void* bytes = sqlite3_column_blob(statement_, column);
            return QVariant(QByteArray(static_cast<const char*>(bytes),
                                       sqlite3_column_bytes(statement_, column)));
        }
        case ColumnType::Null:
            break;
    }
    return QVariant();
}

void Statement::columns(int first, int count, Column* out) const {
    // One call into the statement per column; the value is then read without the checks each
    // column call makes. The connection is used by one thread only (it is opened without a
    // mutex), so the value may be read this way.
    for (int c = 0; c < count; ++c) {
        // The caller supplies at least `count` entries in `out`, and columns first..first+count-1
        // must exist in the row.
        sqlite3_value* value = sqlite3_column_value(statement_, first + c);
        Column& column = out[c];
        switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                column = {ColumnType::Integer, sqlite3_value_int64(value), 0, {}};
                break;
            case SQLITE_FLOAT:
                column = {ColumnType::Real, 0, sqlite3_value_double(value), {}};
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                // The view points into the engine's copy of the row, not into a buffer of this
                // object.
                column = {ColumnType::Text, 0, 0, QByteArrayView(text, sqlite3_value_bytes(value))};
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
                column = {ColumnType::Blob, 0, 0,
                          QByteArrayView(bytes, sqlite3_value_bytes(value))};
                break;
            }
            default:
                // A Null column clears any value left in the entry from an earlier row.
                column = Column();
                break;
        }
    }
}

qint64 Statement::lastInsertKey() const {
    // Read from the connection, not the statement, so the last INSERT of any statement on it
    // counts.
    return sqlite3_last_insert_rowid(Database::Engine::connection());
}

qint64 Statement::changes() const {
    // Also taken from the connection, so it reflects the last change made by any statement.
    return sqlite3_changes64(Database::Engine::connection());
}
