#include "platform/Recordset.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/LruCache.h"
#include "platform/Regional.h"
#include "platform/Statement.h"

namespace {

const QString RowIdColumn = QStringLiteral("lk_rowid__");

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
    // The INSERT and UPDATE texts made so far, by the columns they write (a bit per column), so
    // that a set storing row after row builds each text once.
    mutable std::vector<std::pair<quint64, QString>> inserts;
    mutable std::vector<std::pair<quint64, QString>> updates;
};

namespace {

// Plans by query text, for as long as the connection they were learnt on is open.
std::shared_ptr<RecordsetPlan> planFor(const QString& sql) {
    static LruCache<QString, std::shared_ptr<RecordsetPlan>> plans(500);
    static quint64 generation = 0;
    if (generation != Database::generation()) {
        plans.clear([](const std::shared_ptr<RecordsetPlan>&) {});
        generation = Database::generation();
    }
    if (std::shared_ptr<RecordsetPlan>* found = plans.find(sql))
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
    plans.insert(sql, plan, [](const std::shared_ptr<RecordsetPlan>&) {});
    return plan;
}

void learnColumns(RecordsetPlan& plan, const Statement& statement) {
    const int first = plan.editable ? 1 : 0;
    for (int c = first; c < statement.columnCount(); ++c) {
        const QString name = statement.columnName(c).remove(QLatin1Char('"'));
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

// The text for these columns, made by `make` the first time; a set of more columns than the
// bits of a mask makes it every time.
template <class Make>
QString textFor(std::vector<std::pair<quint64, QString>>& made, const QVector<bool>& touched,
                Make&& make) {
    if (touched.size() > 64)
        return make();
    quint64 mask = 0;
    for (qsizetype c = 0; c < touched.size(); ++c)
        if (touched[c])
            mask |= quint64(1) << c;
    for (const auto& [columns, text] : made)
        if (columns == mask)
            return text;
    made.emplace_back(mask, make());
    return made.back().second;
}

void bindAll(Statement& statement, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        statement.bindValue(i + 1, values[i]);
}

// The columns of the statement's current row from `first` on, typed as the plan says.
QVector<QVariant> rowOf(const RecordsetPlan& plan, const Statement& statement, int first) {
    QVector<QVariant> row;
    row.reserve(plan.names.size());
    for (int c = 0; c < plan.names.size(); ++c) {
        const QVariant raw = statement.columnValue(c + first);
        row << (plan.types[c] ? Database::fromStored(*plan.types[c], raw) : raw);
    }
    return row;
}

// Stores a new row and reads it back, as the query shows its columns, in the same statement.
// False when the query's columns cannot be named in a RETURNING clause; the caller then
// stores and reads in two statements.
bool insertReadingBack(const RecordsetPlan& plan, const QString& insert, const QVariantList& values,
                       qint64* rowid, QVector<QVariant>* row) {
    std::optional<Statement> statement;
    try {
        statement.emplace(QStringLiteral("%1 RETURNING rowid, %2").arg(insert, plan.selectList));
    } catch (const AppError&) {
        return false;
    }
    bindAll(*statement, values);
    if (!statement->step())
        throw AppError::noCurrentRecord();
    *rowid = statement->columnInt64(0);
    *row = rowOf(plan, *statement, 1);
    while (statement->step()) {
    }  // runs the statement to its end, which stores the row
    return true;
}

}  // namespace

void Recordset::open(const QString& sql, const QVariantList& params) {
    close();
    auto plan = planFor(sql);
    Statement statement(plan->text);
    bindAll(statement, params);
    const int first = plan->editable ? 1 : 0;
    const bool more = statement.step();
    if (!plan->columnsKnown)
        learnColumns(*plan, statement);

    sql_ = plan->text;
    table_ = plan->table;
    names_ = plan->names;
    plan_ = plan;
    const int columns = int(names_.size());
    if (more) {
        cells_.reserve(size_t(columns) * 16);
        rowids_.reserve(plan->editable ? 16 : 0);
        text_.reserve(1024);
    }
    QVarLengthArray<Statement::Column, 32> values(first + columns);
    for (bool row = more; row; row = statement.step()) {
        statement.columns(0, first + columns, values.data());
        const size_t start = cells_.size();
        cells_.resize(start + size_t(columns));
        Cell* cell = cells_.data() + start;
        for (int c = 0; c < columns; ++c, ++cell) {
            const Statement::Column& value = values[first + c];
            switch (value.type) {
                case Statement::ColumnType::Integer:
                    cell->kind = Cell::Kind::Integer;
                    cell->integer = value.integer;
                    break;
                case Statement::ColumnType::Real:
                    cell->kind = Cell::Kind::Real;
                    cell->real = value.real;
                    break;
                case Statement::ColumnType::Text:
                    cell->kind = Cell::Kind::Text;
                    cell->index = qint64(text_.size());
                    cell->size = quint32(value.text.size());
                    text_.append(value.text.data(), size_t(value.text.size()));
                    break;
                case Statement::ColumnType::Blob:
                    cell->kind = Cell::Kind::Variant;
                    cell->index = variants_.size();
                    variants_ << QVariant(value.text.toByteArray());
                    break;
                case Statement::ColumnType::Null:
                    break;
            }
        }
        if (plan->editable)
            rowids_.push_back(values[0].integer);
        ++rows_;
    }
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
    rows_ = 0;
    cells_.clear();
    text_.clear();
    variants_.clear();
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
    pos_ = rows_ == 0 ? 0 : rows_ - 1;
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
    // Callers name fields as the query does; the case is ignored all the same.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return i;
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

QVariant Recordset::valueOf(int row, int column) const {
    const Cell& cell = cells_[size_t(row) * size_t(names_.size()) + size_t(column)];
    const std::optional<FieldType>& type = plan_->types[column];
    switch (cell.kind) {
        case Cell::Kind::Null:
            return QVariant();
        case Cell::Kind::Variant:
            return variants_[cell.index];
        case Cell::Kind::Integer:
            if (type && (*type == FieldType::Integer || *type == FieldType::Long) &&
                cell.integer == qint32(cell.integer))
                return QVariant(int(cell.integer));
            return type ? Database::fromStored(*type, QVariant(cell.integer))
                        : QVariant(cell.integer);
        case Cell::Kind::Real:
            return type ? Database::fromStored(*type, QVariant(cell.real)) : QVariant(cell.real);
        case Cell::Kind::Text: {
            const QString text = QString::fromUtf8(text_.data() + cell.index, cell.size);
            if (!type || *type == FieldType::Text)
                return QVariant(text);
            return Database::fromStored(*type, QVariant(text));
        }
    }
    return QVariant();
}

void Recordset::storeRow(int row, const QVector<QVariant>& values) {
    // Room for the row's values at once, growing as appending does.
    const qsizetype needed = variants_.size() + names_.size();
    if (variants_.capacity() < needed)
        variants_.reserve(std::max(needed, 2 * variants_.capacity()));
    if (row == rows_) {
        cells_.resize(cells_.size() + names_.size());
        ++rows_;
    }
    for (int c = 0; c < names_.size(); ++c) {
        Cell& cell = cells_[size_t(row) * size_t(names_.size()) + size_t(c)];
        cell = Cell{};
        if (values[c].isValid() && !values[c].isNull()) {
            cell.kind = Cell::Kind::Variant;
            cell.index = variants_.size();
            variants_ << values[c];
        }
    }
}

QVariant Recordset::field(const QString& name) const {
    const int c = columnOf(name);
    if (edit_ != Edit::None)
        return buffer_[c];
    requireCurrent();
    return valueOf(pos_, c);
}

QVariant Recordset::valueAt(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= names_.size())
        return QVariant();
    return valueOf(row, column);
}

void Recordset::setField(const QString& name, const QVariant& value) {
    const int c = columnOf(name);
    requireUpdatable();
    if (plan_->isKey[c])
        throw AppError(-2147217887, QStringLiteral("Field '%1' cannot be updated.").arg(names_[c]));
    const FieldType type = plan_->types[c].value_or(FieldType::Text);
    QVariant stored = Database::toStored(type, value);  // refuses what does not fit
    if (edit_ == Edit::None) {
        requireCurrent();
        edit_ = Edit::Change;
        buffer_.resize(names_.size());
        for (int i = 0; i < names_.size(); ++i)
            buffer_[i] = valueOf(pos_, i);
        touched_ = QVector<bool>(names_.size(), false);
        stored_ = QVector<QVariant>(names_.size());
    }
    buffer_[c] = Database::fromStored(type, stored);
    stored_[c] = std::move(stored);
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
    stored_ = QVector<QVariant>(names_.size());
}

void Recordset::update() {
    if (edit_ == Edit::None) {
        requireCurrent();
        return;
    }
    // The values as converted when they were set, in column order.
    QVariantList values;
    values.reserve(names_.size() + 1);
    for (int c = 0; c < names_.size(); ++c)
        if (touched_[c])
            values << stored_[c];
    auto touchedNames = [&] {
        QStringList cols;
        for (int c = 0; c < names_.size(); ++c)
            if (touched_[c])
                cols << names_[c];
        return cols;
    };
    if (edit_ == Edit::Add) {
        const QString sql = textFor(plan_->inserts, touched_, [&] {
            const QStringList cols = touchedNames();
            if (cols.isEmpty())
                return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table_, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        });
        // A row whose key would pass 32 bits is refused by the engine, with nothing stored.
        qint64 rowid = 0;
        QVector<QVariant> row;
        if (plan_->rowIsBuffer) {
            rowid = Database::execute(sql, values);
            row = buffer_;
            if (plan_->keyColumn >= 0)
                row[plan_->keyColumn] = Database::fromStored(FieldType::Long, rowid);
        } else if (!insertReadingBack(*plan_, sql, values, &rowid, &row)) {
            // Stored and read back together, or not at all.
            Database::Transaction insert;
            rowid = Database::execute(sql, values);
            if (!readRow(rowid, &row))
                throw AppError::noCurrentRecord();
            insert.commit();
        }
        edit_ = Edit::None;
        storeRow(rows_, row);
        rowids_.push_back(rowid);
        pos_ = rows_ - 1;
        currentDeleted_ = false;
        return;
    }
    // A change to the current row.
    if (!values.isEmpty()) {
        const QString sql = textFor(plan_->updates, touched_, [&] {
            QStringList sets;
            for (const QString& c : touchedNames())
                sets << c + QStringLiteral(" = ?");
            return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                .arg(table_, sets.join(QStringLiteral(", ")));
        });
        values << rowids_[pos_];
        const qint64 changed = Database::execute(sql, values);
        if (changed == 0) {
            edit_ = Edit::None;
            throw AppError::noCurrentRecord();  // someone removed the row meanwhile
        }
    }
    storeRow(pos_, buffer_);
    edit_ = Edit::None;
}

void Recordset::cancelUpdate() {
    edit_ = Edit::None;
    buffer_.clear();
    touched_.clear();
    stored_.clear();
}

void Recordset::deleteCurrent() {
    cancelUpdate();
    requireCurrent();
    requireUpdatable();
    Database::execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table_),
                      {rowids_[pos_]});
    const auto first = cells_.begin() + qsizetype(pos_) * names_.size();
    cells_.erase(first, first + names_.size());
    rowids_.erase(rowids_.begin() + pos_);
    --rows_;
    currentDeleted_ = true;
}

void Recordset::resync() {
    cancelUpdate();
    requireCurrent();
    requireUpdatable();
    QVector<QVariant> row;
    if (!readRow(rowids_[pos_], &row))
        throw AppError::noCurrentRecord();
    storeRow(pos_, row);
}

bool Recordset::readRow(qint64 rowid, QVector<QVariant>* values) const {
    Statement statement(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(plan_->selectList, table_));
    statement.bind(1, rowid);
    if (!statement.step())
        return false;
    *values = rowOf(*plan_, statement, 0);
    return true;
}
