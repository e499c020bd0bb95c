#pragma once
// The grid of the list screens: a table of a data control's rows whose columns are bound to
// fields by position, some of them hidden, in which the user highlights one row.

#include <QTableView>
#include <initializer_list>
#include <optional>

#include "platform/DataControl.h"

class ListGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        const char* field;
        const char* caption;  // nullptr: the column is hidden
        int decimals = -1;    // fixed decimals of a number, -1 as stored
    };

    ListGrid(QWidget* parent, const char* name, const char* toolTip,
             std::initializer_list<Column> columns);

    void setDataControl(DataControl* control) { model_->setDataControl(control); }
    // Shows the control's rows anew (after a refresh or a change of its rows), the first one
    // highlighted.
    void showRows();
    // The text of a column of the highlighted row, or nothing when no row is highlighted.
    std::optional<QString> highlightedText(int column) const;

private:
    RecordsetModel* model_;
    QList<int> hidden_;
};
