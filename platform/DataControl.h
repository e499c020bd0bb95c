#pragma once
// The data control of a screen: a record source text that the screen sets and refreshes, and
// the recordset that results. Screens that list rows bind a RecordsetModel to it.

#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>

#include "platform/Recordset.h"

class DataControl {
public:
    // The query text, with its parameters for the "?" placeholders.
    void setRecordSource(const QString& sql, const QVariantList& params = {}) {
        recordSource_ = sql;
        params_ = params;
    }
    const QString& recordSource() const { return recordSource_; }
    const QVariantList& recordSourceParams() const { return params_; }
    // Opens the record source anew.
    void refresh() { recordset_.open(recordSource_, params_); }
    Recordset& recordset() { return recordset_; }

private:
    QString recordSource_;
    QVariantList params_;
    Recordset recordset_;
};

// Shows a data control's rows in a grid; columns in the order of the query.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setDataControl(DataControl* control);
    // Call after the control was refreshed or its rows changed.
    void reload();
    // Per-column display format: decimals for numbers (-1 leaves the value as it is).
    void setColumnDecimals(int column, int decimals);
    void setHeader(int column, const QString& text);
    // Binds the grid's columns, by position, to these fields of the rows (whatever order the
    // query gives them); without it the columns are those of the query.
    void setColumnFields(const QStringList& fields);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DataControl* control_ = nullptr;
    QHash<int, int> decimals_;
    QHash<int, QString> headers_;
    QStringList fields_;
    int sourceColumn(int column) const;
};
