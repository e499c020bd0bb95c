#pragma once
// The main menu: the bottom of the screen stack and the hub from which every subsystem is reached.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/Screen.h"

class frmMain : public Screen {
    Q_OBJECT
public:
    frmMain();
    void Form_Load() override;

    QLabel* lblTitle;
    QLabel* imgLogo;

    QMenu* mnuFile;
    QAction* mnuHHSetup;
    QAction* mnuExit;
    QMenu* mnuMainFile;
    QMenu* mnuAddEvent;
    QAction* mnuSyncPDA;
    QAction* mnuAddFromForm;
    QAction* mnuEditData;
    QAction* mnuDBTools;
    QAction* mnuReports;
    QMenu* mnuMainHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

    void mnuHHSetup_Click();
    void mnuExit_Click();
    void mnuSyncPDA_Click();
    void mnuAddFromForm_Click();
    void mnuEditData_Click();
    void mnuDBTools_Click();
    void mnuReports_Click();
    void mnuLKPHelp_Click();
    void mnuAbout_Click();

private:
    // Hides the main menu and opens a screen that is part of the program; a screen not yet
    // part of it leaves the main menu as it is. False when nothing was opened.
    bool openScreen(const QString& name, bool showIt, qint16 entryMode = 0);
};
