#include "platform/Recordset.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Regional.h"

namespace {

const QString RowIdColumn = QStringLiteral("lk_rowid__");

AppError sqlError(const QSqlError& error) {
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database could not carry out the operation.");
    return AppError(ErrNum::DatabaseFailure, text);
}

QVariant bindable(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

// Date literals written between "#" signs in the short-date form become ISO texts; anything
// between "#" signs that is not a date is left for the engine to refuse.
QString convertDateLiterals(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("#([0-9/\\-]+)#"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        auto m = it.next();
        out += sql.mid(last, m.capturedStart() - last);
        auto d = Regional::parseDate(m.captured(1));
        out += d ? QStringLiteral("'%1'").arg(d->toString(Qt::ISODate)) : m.captured(0);
        last = m.capturedEnd();
    }
    out += sql.mid(last);
    return out;
}

// The base table of a plain single-table SELECT, or empty when the rows cannot be edited.
QString baseTable(const QString& sql, bool* editable) {
    static const QRegularExpression from(
        QStringLiteral("^\\s*SELECT\\s+(.*?)\\s+FROM\\s+\\[?(\\w+)\\]?(\\s+.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notPlain(
        QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|UNION|JOIN|COUNT\\s*\\(|SUM\\s*\\(|AVG\\s*\\(|"
                       "MIN\\s*\\(|MAX\\s*\\()"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = from.match(sql);
    *editable = false;
    if (!m.hasMatch())
        return QString();
    const QString rest = m.captured(3).trimmed();
    *editable = !notPlain.match(m.captured(1) + QLatin1Char(' ') + rest).hasMatch() &&
                !rest.startsWith(QLatin1Char(','));
    return m.captured(2);
}

}  // namespace

void Recordset::open(const QString& sql, const QVariantList& params) {
    close();
    sql_ = convertDateLiterals(sql);
    bool editable = false;
    table_ = baseTable(sql_, &editable);
    QString text = sql_;
    if (editable) {
        static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        text.replace(select, QStringLiteral("SELECT %1.rowid AS %2, ").arg(table_, RowIdColumn));
    }
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!q.prepare(text))
        throw sqlError(q.lastError());
    for (const QVariant& p : params)
        q.addBindValue(bindable(p));
    if (!q.exec())
        throw sqlError(q.lastError());

    const QSqlRecord rec = q.record();
    const int first = editable ? 1 : 0;
    QVector<FieldType> types;
    for (int c = first; c < rec.count(); ++c) {
        names_ << rec.fieldName(c);
        types << Database::fieldType(table_, rec.fieldName(c));
    }
    const bool typed = !table_.isEmpty();
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(names_.size());
        for (int c = first; c < rec.count(); ++c) {
            const QVariant raw = q.value(c);
            row << (typed ? Database::fromStored(types[c - first], raw) : raw);
        }
        rows_ << row;
        if (editable)
            rowids_ << q.value(0).toLongLong();
    }
    updatable_ = editable;
    open_ = true;
    pos_ = 0;
}

void Recordset::close() {
    open_ = false;
    table_.clear();
    sql_.clear();
    names_.clear();
    rows_.clear();
    rowids_.clear();
    pos_ = -1;
    updatable_ = false;
    currentDeleted_ = false;
    edit_ = Edit::None;
    buffer_.clear();
    touched_.clear();
}

void Recordset::moveFirst() {
    cancelUpdate();
    currentDeleted_ = false;
    pos_ = 0;
}

void Recordset::moveLast() {
    cancelUpdate();
    currentDeleted_ = false;
    pos_ = rows_.isEmpty() ? 0 : int(rows_.size()) - 1;
}

void Recordset::moveNext() {
    cancelUpdate();
    if (eof())
        throw AppError::noCurrentRecord();
    if (currentDeleted_)
        currentDeleted_ = false;  // the row that followed the deleted one is already here
    else
        ++pos_;
}

void Recordset::movePrevious() {
    cancelUpdate();
    if (bof())
        throw AppError::noCurrentRecord();
    currentDeleted_ = false;
    --pos_;
}

int Recordset::columnOf(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw AppError(3265,
                   QStringLiteral("Item cannot be found in the collection corresponding to the "
                                  "requested name or ordinal. (%1)")
                       .arg(name));
}

void Recordset::requireCurrent() const {
    if (!open_ || bof() || eof() || currentDeleted_)
        throw AppError::noCurrentRecord();
}

void Recordset::requireUpdatable() const {
    if (!updatable_)
        throw AppError(3251, QStringLiteral("Current Recordset does not support updating."));
}

QVariant Recordset::field(const QString& name) const {
    const int c = columnOf(name);
    if (edit_ != Edit::None)
        return buffer_[c];
    requireCurrent();
    return rows_[pos_][c];
}

QVariant Recordset::valueAt(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= names_.size())
        return QVariant();
    return rows_[row][column];
}

void Recordset::setField(const QString& name, const QVariant& value) {
    const int c = columnOf(name);
    requireUpdatable();
    if (Database::isKeyField(table_, names_[c]))
        throw AppError(-2147217887, QStringLiteral("Field '%1' cannot be updated.").arg(names_[c]));
    const FieldType type = Database::fieldType(table_, names_[c]);
    const QVariant stored = Database::toStored(type, value);  // refuses what does not fit
    if (edit_ == Edit::None) {
        requireCurrent();
        edit_ = Edit::Change;
        buffer_ = rows_[pos_];
        touched_ = QVector<bool>(names_.size(), false);
    }
    buffer_[c] = Database::fromStored(type, stored);
    touched_[c] = true;
}

void Recordset::addNew() {
    if (!open_)
        throw AppError::noCurrentRecord();
    requireUpdatable();
    cancelUpdate();
    edit_ = Edit::Add;
    buffer_ = QVector<QVariant>(names_.size());
    touched_ = QVector<bool>(names_.size(), false);
}

void Recordset::update() {
    if (edit_ == Edit::None) {
        requireCurrent();
        return;
    }
    QStringList cols;
    QVariantList values;
    for (int c = 0; c < names_.size(); ++c) {
        if (!touched_[c])
            continue;
        cols << names_[c];
        values << bindable(Database::toStored(Database::fieldType(table_, names_[c]), buffer_[c]));
    }
    if (edit_ == Edit::Add) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table_, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        const qint64 rowid = Database::execute(sql, values);
        edit_ = Edit::None;
        rows_ << readRow(rowid);
        rowids_ << rowid;
        pos_ = int(rows_.size()) - 1;
        currentDeleted_ = false;
        return;
    }
    // A change to the current row.
    if (!cols.isEmpty()) {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        values << rowids_[pos_];
        QSqlQuery q(Database::connection());
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                           .arg(table_, sets.join(QStringLiteral(", ")))))
            throw sqlError(q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw sqlError(q.lastError());
        if (q.numRowsAffected() == 0) {
            edit_ = Edit::None;
            throw AppError::noCurrentRecord();  // someone removed the row meanwhile
        }
    }
    rows_[pos_] = buffer_;
    edit_ = Edit::None;
}

void Recordset::cancelUpdate() {
    edit_ = Edit::None;
    buffer_.clear();
    touched_.clear();
}

void Recordset::deleteCurrent() {
    cancelUpdate();
    requireCurrent();
    requireUpdatable();
    Database::execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table_),
                      {rowids_[pos_]});
    rows_.remove(pos_);
    rowids_.remove(pos_);
    currentDeleted_ = true;
}

void Recordset::resync() {
    cancelUpdate();
    requireCurrent();
    requireUpdatable();
    QVector<QVariant> row = readRow(rowids_[pos_]);
    if (row.isEmpty())
        throw AppError::noCurrentRecord();
    rows_[pos_] = row;
}

QVector<QVariant> Recordset::readRow(qint64 rowid) const {
    QSqlQuery q(Database::connection());
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                  .arg(names_.join(QStringLiteral(", ")), table_));
    q.addBindValue(rowid);
    if (!q.exec())
        throw sqlError(q.lastError());
    QVector<QVariant> row;
    if (!q.next())
        return row;
    for (int c = 0; c < names_.size(); ++c)
        row << Database::fromStored(Database::fieldType(table_, names_[c]), q.value(c));
    return row;
}
