#include "platform/Recordset.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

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
QString baseTable(const QString& sql, bool* editable, QString* selectList) {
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
    *selectList = m.captured(1);
    return m.captured(2);
}

}  // namespace

// What a query text tells once worked out: the statement to run, its table and whether its
// rows can be edited, then (after the first run) its columns, their types and the key column.
struct RecordsetPlan {
    QString text;        // the statement run, with the row id in front when editable
    QString table;       // the table after FROM, empty when there is none
    QString selectList;  // the columns as the query names them
    bool editable = false;
    bool columnsKnown = false;
    QStringList names;
    QVector<std::optional<FieldType>> types;  // nothing for a computed column
    QVector<bool> isKey;
    int keyColumn = -1;
    // Every column is a field of the table, which stores what is written: a new row is then
    // known without reading it back.
    bool rowIsBuffer = false;
};

namespace {

// Plans by query text, for as long as the connection they were learnt on is open.
std::shared_ptr<RecordsetPlan> planFor(const QString& sql) {
    static QHash<QString, std::shared_ptr<RecordsetPlan>> plans;
    static quint64 generation = 0;
    if (generation != Database::generation()) {
        plans.clear();
        generation = Database::generation();
    }
    auto found = plans.constFind(sql);
    if (found != plans.constEnd())
        return *found;
    auto plan = std::make_shared<RecordsetPlan>();
    const QString converted = convertDateLiterals(sql);
    plan->table = baseTable(converted, &plan->editable, &plan->selectList);
    plan->text = converted;
    if (plan->editable) {
        static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        plan->text.replace(select, QStringLiteral("SELECT rowid AS %1, ").arg(RowIdColumn));
    }
    if (plans.size() >= 500)
        plans.clear();
    plans.insert(sql, plan);
    return plan;
}

void learnColumns(RecordsetPlan& plan, const QSqlRecord& rec) {
    const int first = plan.editable ? 1 : 0;
    for (int c = first; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c);
        plan.names << name;
        plan.types << (plan.table.isEmpty() ? std::nullopt
                                            : Database::findFieldType(plan.table, name));
        plan.isKey << (plan.editable && Database::isKeyField(plan.table, name));
        if (plan.isKey.last())
            plan.keyColumn = int(plan.isKey.size()) - 1;
    }
    plan.rowIsBuffer = plan.editable && Database::storesAsWritten(plan.table);
    for (const QString& name : std::as_const(plan.names))
        plan.rowIsBuffer = plan.rowIsBuffer && Database::hasField(plan.table, name);
    plan.columnsKnown = true;
}

QVariant typed(const std::optional<FieldType>& type, const QVariant& raw) {
    return type ? Database::fromStored(*type, raw) : raw;
}

// Resets a cached statement however the block that uses it is left.
struct Finish {
    QSqlQuery& q;
    ~Finish() { q.finish(); }
};

// Stores a new row and reads it back, as the query shows its columns, in the same statement.
// False when the query's columns cannot be named in a RETURNING clause; the caller then
// stores and reads in two statements.
bool insertReadingBack(const RecordsetPlan& plan, const QString& insert, const QVariantList& values,
                       qint64* rowid, QVector<QVariant>* row) {
    std::shared_ptr<QSqlQuery> statement;
    try {
        statement = Database::cachedQuery(
            QStringLiteral("%1 RETURNING rowid, %2").arg(insert, plan.selectList));
    } catch (const AppError&) {
        return false;
    }
    QSqlQuery& q = *statement;
    Finish finish{q};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec() || !q.next())
        throw sqlError(q.lastError());
    *rowid = q.value(0).toLongLong();
    row->clear();
    for (int c = 0; c < plan.names.size(); ++c)
        *row << typed(plan.types[c], q.value(c + 1));
    while (q.next()) {
    }  // runs the statement to its end, which commits it
    return true;
}

}  // namespace

void Recordset::open(const QString& sql, const QVariantList& params) {
    close();
    auto plan = planFor(sql);
    auto statement = Database::cachedQuery(plan->text);
    QSqlQuery& q = *statement;
    Finish finish{q};
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec())
        throw sqlError(q.lastError());
    if (!plan->columnsKnown)
        learnColumns(*plan, q.record());

    sql_ = plan->text;
    table_ = plan->table;
    names_ = plan->names;
    const int first = plan->editable ? 1 : 0;
    const int columns = int(names_.size());
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << typed(plan->types[c], q.value(c + first));
        rows_ << row;
        if (plan->editable)
            rowids_ << q.value(0).toLongLong();
    }
    plan_ = plan;
    updatable_ = plan->editable;
    open_ = true;
    pos_ = 0;
}

void Recordset::close() {
    open_ = false;
    table_.clear();
    sql_.clear();
    names_.clear();
    plan_.reset();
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
    if (currentDeleted_) {
        // The row that followed the deleted one is already here (or the end, when it was last).
        currentDeleted_ = false;
        return;
    }
    if (eof())
        throw AppError::noCurrentRecord();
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
    if (plan_->isKey[c])
        throw AppError(-2147217887, QStringLiteral("Field '%1' cannot be updated.").arg(names_[c]));
    const FieldType type = plan_->types[c].value_or(FieldType::Text);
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
        values << bindable(
            Database::toStored(plan_->types[c].value_or(FieldType::Text), buffer_[c]));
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
        qint64 rowid = 0;
        QVector<QVariant> row;
        if (plan_->rowIsBuffer) {
            rowid = Database::execute(sql, values);  // refuses a key past 32 bits
            row = buffer_;
            if (plan_->keyColumn >= 0)
                row[plan_->keyColumn] = QVariant(int(rowid));
        } else {
            // Keys are 32-bit: a row given a larger one is undone before it is stored.
            Database::Transaction insert;
            if (insertReadingBack(*plan_, sql, values, &rowid, &row)) {
                if (rowid > std::numeric_limits<qint32>::max())
                    throw AppError::overflow();
            } else {
                rowid = Database::execute(sql, values);
                row = readRow(rowid);
            }
            insert.commit();
        }
        edit_ = Edit::None;
        rows_ << row;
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
        const qint64 changed = Database::execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                     .arg(table_, sets.join(QStringLiteral(", "))),
                                                 values);
        if (changed == 0) {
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
    auto statement = Database::cachedQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(plan_->selectList, table_));
    QSqlQuery& q = *statement;
    Finish finish{q};
    q.bindValue(0, rowid);
    if (!q.exec())
        throw sqlError(q.lastError());
    QVector<QVariant> row;
    if (!q.next())
        return row;
    for (int c = 0; c < names_.size(); ++c)
        row << typed(plan_->types[c], q.value(c));
    return row;
}
