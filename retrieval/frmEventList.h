#pragma once
// The event list: every stored event for editing or deleting, or the events a search found for
// an event report. The mode is fixed when the screen loads.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "retrieval/EventListRecord.h"
#include "retrieval/ListGrid.h"

class frmEventList : public Screen {
    Q_OBJECT
public:
    frmEventList();
    void Form_Load() override;

    void cmdGetRecord_Click();
    void cmdDelRecord_Click();
    void cmdPrevious_Click();
    void cmdMain_Click();
    void cmdExit_Click();
    void mnuRetrieve_Click() { cmdGetRecord_Click(); }
    void mnuDelRecord_Click() { cmdDelRecord_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuMain_Click() { cmdMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();
    void optRpType_Click(int index);
    void optSyncPDA_Click(int index);

    // The mode the list was loaded in.
    qint16 loadedMode() const { return mode_; }

    EventListRecord record;
    qint16 EventCount = 0;
    QString RpType;
    bool SyncHH = false;

    QLabel* lblList;
    ListGrid* dgdEventList;
    QPushButton* cmdGetRecord;
    QPushButton* cmdDelRecord;
    QPushButton* cmdPrevious;
    QPushButton* cmdMain;
    QPushButton* cmdExit;
    QGroupBox* fraType;
    std::array<QRadioButton*, 2> optRpType;
    QGroupBox* fraSyncHH;
    std::array<QRadioButton*, 2> optSyncPDA;
    QLabel* Image1;
    // The report's save dialog; its file name stays while the screen is loaded.
    FileDialogRequest cdlEventList;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuRecord;
    QAction* mnuRetrieve;
    QAction* mnuDelRecord;
    QAction* mnuPrevious;
    QAction* mnuMain;
    QMenu* mnuHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();
    void Retrieve_Event();
    void Report_Event();
    qint16 mode_ = 0;
};
