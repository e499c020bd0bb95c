#pragma once
// What the list screens' tests share: a small stand-in for a search screen that holds a result
// query in its data control, as the real searches hand theirs over, and the list's grid read
// as the user sees it.

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

#include "LanekeepTest.h"
#include "platform/DataControl.h"
#include "platform/Screen.h"
#include "retrieval/SearchHandOver.h"
#include "shell/LKP_Globals.h"

class StandInSearch : public Screen, public SearchResultSource {
public:
    explicit StandInSearch(const QString& name) : Screen(name) {}
    DataControl& resultControl() override { return adoLKPEvent; }
    DataControl adoLKPEvent;
};

// Registers the stand-in under the search's name and loads it, hidden, over a hidden main menu,
// holding `query` as its result, as a search that found rows leaves itself under its list.
inline StandInSearch* searchFound(const QString& name, const QString& query,
                                  const QVariantList& values = {}) {
    Screens::registerScreen(name, [name] { return new StandInSearch(name); });
    Screens::load(QStringLiteral("frmMain"));
    Screens::hide(QStringLiteral("frmMain"));
    auto* search = Screens::load<StandInSearch>(name);
    search->adoLKPEvent.setRecordSource(query, values);
    search->hide();
    lkp.EntryMode = EntryModes::Reports;
    return search;
}

class ListTest : public LanekeepTest {
protected:
    // The visible cells of a grid, row by row, joined by "|".
    static QStringList shownRows(const QTableView* grid) {
        QStringList rows;
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << m->data(m->index(r, c)).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static QStringList shownHeaders(const QTableView* grid) {
        QStringList out;
        const QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The same, one line per row, for comparisons whose failures read well.
    static QString shownText(const QTableView* grid) {
        return shownRows(grid).join(QLatin1Char('\n'));
    }
    static void highlight(QTableView* grid, int row) { grid->selectRow(row); }
};
