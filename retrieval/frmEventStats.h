#pragma once
// The statistics screen: the options of the statistical report (event type, date range, event
// name, copy to the handheld) and the report file, then the report writer.

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/TextBox.h"

class frmEventStats : public Screen {
    Q_OBJECT
public:
    frmEventStats();
    void Form_Load() override;

    // The chosen options; a null date is no range.
    QString RptEventType;
    QString RptEventName;
    QDate DateFrom;
    QDate DateTo;
    bool SyncHH = false;
    QString RptFileName;

    void optEvType_Click(int index);
    void optSync_Click(int index);
    void optFilter_Click(int index);
    void chkDate_Click();
    void chkEvent_Click();
    void lstEvent_Click();
    void txtFrom_GotFocus();
    void txtTo_GotFocus();
    void cmdGenReport_Click();
    void cmdReset_Click();
    void cmdPrevious_Click();
    void cmdRpt_Click();
    void cmdMain_Click();
    void cmdExit_Click();
    void mnuRetrieve_Click() { cmdGenReport_Click(); }
    void mnuReset_Click() { cmdReset_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuRptMenu_Click() { cmdRpt_Click(); }
    void mnuMain_Click() { cmdMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();

    // Fills the name list with the names of the chosen event type.
    void Get_Events();
    // Puts every option but the event type back to its start.
    void Reset_Form();
    // Validates the typed range; on success DateFrom and DateTo take it.
    void Check_Dates(bool& ok);

    QLabel* lblTitle;
    QLabel* Image1;
    QGroupBox* fraSelEvent;
    std::array<QRadioButton*, 4> optEvType;
    QGroupBox* fraSyncPDA;
    std::array<QRadioButton*, 2> optSync;
    QGroupBox* fraFilterOpt;
    std::array<QRadioButton*, 2> optFilter;
    QGroupBox* fraFilter;
    QCheckBox* chkDate;
    QLabel* lblFrom;
    TextBox* txtFrom;
    QLabel* lblTo;
    TextBox* txtTo;
    QCheckBox* chkEvent;
    QListWidget* lstEvent;
    QPushButton* cmdGenReport;
    QPushButton* cmdReset;
    QPushButton* cmdPrevious;
    QPushButton* cmdRpt;
    QPushButton* cmdMain;
    QPushButton* cmdExit;
    DataControl adoLKPEvent;
    // The save dialog of the report file; its file name stays while the screen is loaded.
    FileDialogRequest cdlEventStats;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuRetrieve;
    QAction* mnuReset;
    QAction* mnuPrevious;
    QAction* mnuRptMenu;
    QAction* mnuMain;
    QMenu* mnuHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();
    QGroupBox* frame(const char* name, const char* caption, const char* toolTip = nullptr);
    // Unchecks a check box, which runs its rule when it was checked.
    static void uncheck(QCheckBox* box);
};
