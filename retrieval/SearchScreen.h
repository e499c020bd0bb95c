#pragma once
// The criteria search screen that the event and game searches both are: rows of a field list,
// an operator list and a value box, joined by And or Or, and the search that hands its result
// query to a list screen. Each search configures it with its own names, fields and messages.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "platform/DataControl.h"
#include "platform/Screen.h"
#include "platform/TextBox.h"
#include "retrieval/SearchCriteria.h"
#include "retrieval/SearchHandOver.h"

// What makes one search different from the other.
struct SearchDesign {
    QString screenName;
    QString caption;
    QString title;
    QString fieldListName;     // the object name of the field lists
    bool indexedJoins;         // the check boxes and And/Or pairs carry an index
    bool valueToolTip;         // the value boxes carry a tool tip
    int rows;                  // criteria rows
    QString table;             // searched
    QString listScreen;        // shows the rows found
    QString moduleLine;        // of the common error box
    QString missingRowModule;  // of the box for a missing current record
    const QVector<SearchField>* fields;
};

class SearchScreen : public Screen, public SearchResultSource {
    Q_OBJECT
public:
    explicit SearchScreen(SearchDesign design);
    ~SearchScreen() override;
    void Form_Load() override;
    DataControl& resultControl() override { return result_; }

    // ---- Row handlers (index of the row, or of the join above row i + 1) ----
    // The field list's choice; each search names it after its own list.
    void fieldChosen(int r);
    void cboSearchOp_Click(int r);
    void txtSearchVal_GotFocus(int r);
    void txtSearchVal_LostFocus(int r);
    void chkCriteria_Click(int i);
    void optAnd_Click(int i);
    void optOr_Click(int i);

    void cmdSearch_Click();
    void cmdReset_Click();
    void cmdPrevious_Click();
    void cmdRetMain_Click();
    void cmdExit_Click();
    void mnuStartSearch_Click() { cmdSearch_Click(); }
    void mnuSearchReset_Click() { cmdReset_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuRetMain_Click() { cmdRetMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuHelpAbout_Click();

    void Load_Field_List(int r);
    void Set_Op_List(int r);
    void Load_Text_Ops(int r);
    void Load_Date_Ops(int r);
    void Load_Num_Ops(int r);
    void Reset_Search();

    // Screen state: per row the field, the SQL operator and the bound value; per join the
    // conjunction that joins row i to row i + 1; per field of the lists whether a row took it.
    QStringList strSrchFld;
    QStringList strSrchOp;
    QVector<SearchValue> strSrchVal;
    QStringList strSrchConj;
    QVector<bool> blnFldUsed;
    // How many times a value box was left since the last reset.
    qint16 intCritCount = 0;

    QLabel* lblTitle;
    QLabel* lblSearchFor;
    QLabel* lblThat;
    QLabel* lblValue;
    QLabel* imgLogo;
    QPushButton* cmdSearch;
    QPushButton* cmdReset;
    QPushButton* cmdPrevious;
    QPushButton* cmdRetMain;
    QPushButton* cmdExit;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuStartSearch;
    QAction* mnuSearchReset;
    QAction* mnuPrevious;
    QAction* mnuRetMain;
    QMenu* mnuSearchHelp;
    QAction* mnuLKPHelp;
    QAction* mnuHelpAbout;

protected:
    // The controls of the rows, for the searches to name.
    std::vector<QComboBox*> fieldLists_;
    std::vector<QComboBox*> opLists_;
    std::vector<TextBox*> valueBoxes_;
    // Join i stands on the line of row i + 1.
    std::vector<QCheckBox*> checks_;
    std::vector<QRadioButton*> ands_;
    std::vector<QRadioButton*> ors_;

private:
    void buildControls();
    void buildMenus();
    // The value box refused its text: the event type's and the date's rule.
    void refuseValue(int r, const QString& message);
    void missingRowGoBack();
    // Empties a list and leaves nothing selected.
    static void emptyList(QComboBox* list);

    SearchDesign design_;
    DataControl result_;
    // Set while the screen itself moves the focus or disables the box that has it: that is no
    // leaving of a value box by the user.
    bool quiet_ = false;
};
