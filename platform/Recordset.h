#pragma once
// A static snapshot of the rows a SELECT returns, with moves, an exact record count, fields by
// name, and edits of the current row written straight to the table (each Update commits).
// Errors are raised as AppError; touching the current row when there is none raises 3021.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct RecordsetPlan;

class Recordset {
public:
    Recordset() = default;
    Recordset(const QString& sql, const QVariantList& params = {}) { open(sql, params); }

    // Values in params bind to the "?" placeholders in order; QDate values are stored as dates.
    void open(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const { return open_; }

    int recordCount() const { return int(rows_.size()); }
    bool bof() const { return pos_ < 0 || rows_.isEmpty(); }
    bool eof() const { return pos_ >= int(rows_.size()) || rows_.isEmpty(); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // The field of the current row (or of the row being added); Null is an invalid QVariant.
    QVariant field(const QString& name) const;
    QVariant operator[](const QString& name) const { return field(name); }
    void setField(const QString& name, const QVariant& value);
    QStringList fieldNames() const { return names_; }
    // Values of the row at a position, for grids that show the whole set.
    QVariant valueAt(int row, int column) const;

    void addNew();
    // Stores the pending new row or the changes to the current row; a new row's key is then
    // readable through field().
    void update();
    void cancelUpdate();
    // Deletes the current row only; the position stays until the next move.
    void deleteCurrent();
    // Reads the current row again from the table.
    void resync();

    const QString& table() const { return table_; }

private:
    int columnOf(const QString& name) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    QVector<QVariant> readRow(qint64 rowid) const;

    bool open_ = false;
    QString table_;
    QString sql_;
    QStringList names_;
    // What was learnt of the query text: its table, its columns and their types.
    std::shared_ptr<const RecordsetPlan> plan_;
    QVector<QVector<QVariant>> rows_;
    QVector<qint64> rowids_;  // empty when the set cannot be edited
    int pos_ = -1;
    bool updatable_ = false;
    bool currentDeleted_ = false;

    enum class Edit { None, Add, Change };
    Edit edit_ = Edit::None;
    QVector<QVariant> buffer_;
    QVector<bool> touched_;
};
