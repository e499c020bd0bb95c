/*
 * Presents a DataControl's recordset as a flat table for a grid view. Rows are the recordset's
 * records, and columns are either the query's fields or the fields named by setColumnFields.
 * Changes to the control or the field list reset the model. Decimals and headers are only stored,
 * and take effect the next time cells or headers are read. Every count is 0 until a control is
 * bound and its recordset is open.
 */
#include "platform/DataControl.h"

#include <QDate>

#include "platform/Conversions.h"
#include "platform/Regional.h"

void RecordsetModel::setDataControl(DataControl* control) {
    beginResetModel();
    control_ = control;
    endResetModel();
}

void RecordsetModel::reload() {
    beginResetModel();
    endResetModel();
}

void RecordsetModel::setColumnDecimals(int column, int decimals) {
    decimals_[column] = decimals;
}

void RecordsetModel::setHeader(int column, const QString& text) {
    headers_[column] = text;
}

void RecordsetModel::setColumnFields(const QStringList& fields) {
    beginResetModel();
    fields_ = fields;
    endResetModel();
}

// Maps a grid column to a recordset column by field name. With fields {"Score","Name"} and a query
// giving Name, Score, grid column 0 maps to 1. A field the query lacks, or a column past the list,
// gives -1, which data shows as empty text.
int RecordsetModel::sourceColumn(int column) const {
    if (fields_.isEmpty())
        return column;
    if (column < 0 || column >= fields_.size())
        return -1;
    return int(control_->recordset().fieldNames().indexOf(fields_[column]));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !control_ || !control_->recordset().isOpen())
        return 0;
    return control_->recordset().recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !control_ || !control_->recordset().isOpen())
        return 0;
    if (!fields_.isEmpty())
        return int(fields_.size());
    return int(control_->recordset().fieldNames().size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!control_ || role != Qt::DisplayRole)
        return QVariant();
    const int column = sourceColumn(index.column());
    if (column < 0)
        return QString();
    const QVariant v = control_->recordset().valueAt(index.row(), column);
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return Regional::shortDate(v.toDate());
    const int d = decimals_.value(index.column(), -1);
    if (d >= 0 && v.canConvert<double>())
        return Conv::formatFixed(v.toDouble(), d);
    if (v.typeId() == QMetaType::Double)
        return Conv::numText(v.toDouble());
    return v;
}

// Headers are chosen in this order: an explicit header, then the bound field's name, then the
// query's field name. A section past the end gets an empty value.
QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !control_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (headers_.contains(section))
        return headers_[section];
    if (!fields_.isEmpty())
        return section < fields_.size() ? QVariant(fields_[section]) : QVariant();
    const QStringList names = control_->recordset().fieldNames();
    return section < names.size() ? QVariant(names[section]) : QVariant();
}
