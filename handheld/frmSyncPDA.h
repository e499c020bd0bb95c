#pragma once
// The import screen: one command that imports what the handheld exported into the database,
// and the ways back. The run itself is SyncPDARun's; the screen only goes away while it works.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "handheld/SyncPDARun.h"
#include "platform/Hourglass.h"
#include "platform/Screen.h"

class frmSyncPDA : public Screen, private SyncScreen {
    Q_OBJECT
public:
    frmSyncPDA();
    void Form_Load() override;

    void cmdAddPDA_Click();
    void cmdRetMain_Click();
    void cmdExit_Click();
    void mnuSyncPDA_Click() { cmdAddPDA_Click(); }
    void mnuRetMain_Click() { cmdRetMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();

    // The last run's state: its files, stamp and the rows it added.
    SyncPDARun sync{*this};

    QLabel* lblTitle;
    QLabel* imgLKP;
    QPushButton* cmdAddPDA;
    QPushButton* cmdRetMain;
    QPushButton* cmdExit;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuSyncPDA;
    QAction* mnuRetMain;
    QMenu* mnuHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();

    void hideForRun() override;
    void restorePointer() override;
    void showAfterRun() override;
    void closeToMainMenu() override;

    std::unique_ptr<Hourglass> hourglass_;
};
