#include "retrieval/ListGrid.h"

#include <QHeaderView>

ListGrid::ListGrid(QWidget* parent, const char* name, const char* toolTip,
                   std::initializer_list<Column> columns)
    : QTableView(parent), model_(new RecordsetModel(this)) {
    setObjectName(QString::fromLatin1(name));
    setToolTip(QString::fromLatin1(toolTip));
    QStringList fields;
    int position = 0;
    for (const Column& c : columns) {
        fields << QString::fromLatin1(c.field);
        if (c.caption)
            model_->setHeader(position, QString::fromLatin1(c.caption));
        else
            hidden_ << position;
        if (c.decimals >= 0)
            model_->setColumnDecimals(position, c.decimals);
        ++position;
    }
    model_->setColumnFields(fields);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing on the lists is edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
}

void ListGrid::showRows() {
    model_->reload();
    // A model loaded anew shows every column again until told otherwise.
    for (int column : std::as_const(hidden_))
        setColumnHidden(column, true);
    resizeColumnsToContents();
    // A grid always has a current row: the first, so that the commands act on it unclicked.
    if (model_->rowCount() > 0)
        selectRow(0);
}

std::optional<QString> ListGrid::highlightedText(int column) const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= model_->rowCount())
        return std::nullopt;
    return model_->data(model_->index(rows.first().row(), column)).toString();
}
