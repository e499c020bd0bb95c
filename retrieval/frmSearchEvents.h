#pragma once
// The event search: up to five criteria on the stored events, joined by And or Or; the events
// found are listed by the event list in report mode.

#include <vector>

#include "retrieval/SearchScreen.h"

class frmSearchEvents : public SearchScreen {
    Q_OBJECT
public:
    frmSearchEvents();

    void cboListField_Click(int r) { fieldChosen(r); }

    // Rows 0 to 4; the joins 0 to 3 stand on the line of the row they open.
    std::vector<QComboBox*>& cboListField = fieldLists_;
    std::vector<QComboBox*>& cboSearchOp = opLists_;
    std::vector<TextBox*>& txtSearchVal = valueBoxes_;
    std::vector<QCheckBox*>& chkCriteria = checks_;
    std::vector<QRadioButton*>& optAnd = ands_;
    std::vector<QRadioButton*>& optOr = ors_;
    // Carries the result query for the event list.
    DataControl& adoLKPEvent = resultControl();
};
