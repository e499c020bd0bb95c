#pragma once
// A static snapshot of the rows a SELECT returns, with moves, an exact record count, fields by
// name, and edits of the current row written straight to the table (each Update commits).
// Errors are raised as AppError; touching the current row when there is none raises 3021.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <string>
#include <vector>

struct RecordsetPlan;

class Recordset {
public:
    Recordset() = default;
    Recordset(const QString& sql, const QVariantList& params = {}) { open(sql, params); }

    // Values in params bind to the "?" placeholders in order; QDate values are stored as dates.
    void open(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const { return open_; }

    int recordCount() const { return rows_; }
    bool bof() const { return pos_ < 0 || rows_ == 0; }
    bool eof() const { return pos_ >= rows_ || rows_ == 0; }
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
    // One value of the snapshot as the engine stored it, turned into a QVariant when it is read:
    // texts stay UTF-8 in one buffer of the set, values written through the set are kept whole.
    struct Cell {
        enum class Kind : quint8 { Null, Integer, Real, Text, Variant };
        Kind kind = Kind::Null;
        quint32 size = 0;  // of a text, in bytes
        union {
            qint64 integer = 0;
            double real;
            qint64 index;  // of a text in text_, or of a value in variants_
        };
    };
    int columnOf(const QString& name) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    QVariant valueOf(int row, int column) const;
    // Replaces the values of a row, or appends a row at rowCount().
    void storeRow(int row, const QVector<QVariant>& values);
    bool readRow(qint64 rowid, QVector<QVariant>* values) const;

    bool open_ = false;
    QString table_;
    QString sql_;
    QStringList names_;
    // What was learnt of the query text: its table, its columns and their types.
    std::shared_ptr<const RecordsetPlan> plan_;
    int rows_ = 0;
    std::vector<Cell> cells_;  // row after row
    std::string text_;
    QVector<QVariant> variants_;
    std::vector<qint64> rowids_;  // empty when the set cannot be edited
    int pos_ = -1;
    bool updatable_ = false;
    bool currentDeleted_ = false;

    enum class Edit { None, Add, Change };
    Edit edit_ = Edit::None;
    QVector<QVariant> buffer_;
    QVector<bool> touched_;
    // The values set, as they are stored (the buffer holds them as they are read).
    QVector<QVariant> stored_;
};
