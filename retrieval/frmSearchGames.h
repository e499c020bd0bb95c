#pragma once
// The game search: up to two criteria on the game score and the lane pair; the games found are
// listed by the game list.

#include <vector>

#include "retrieval/SearchScreen.h"

class frmSearchGames : public SearchScreen {
    Q_OBJECT
public:
    frmSearchGames();

    void cboSearchFld_Click(int r) { fieldChosen(r); }
    // The one check box and And/Or pair, which join row 1 to row 0.
    void chkCriteria_Click() { SearchScreen::chkCriteria_Click(0); }
    void optAnd_Click() { SearchScreen::optAnd_Click(0); }
    void optOr_Click() { SearchScreen::optOr_Click(0); }

    // Rows 0 and 1.
    std::vector<QComboBox*>& cboSearchFld = fieldLists_;
    std::vector<QComboBox*>& cboSearchOp = opLists_;
    std::vector<TextBox*>& txtSearchVal = valueBoxes_;
    QCheckBox* chkCriteria = checks_[0];
    QRadioButton* optAnd = ands_[0];
    QRadioButton* optOr = ors_[0];
    // Carries the result query for the game list.
    DataControl& adoLKPGame = resultControl();
};
