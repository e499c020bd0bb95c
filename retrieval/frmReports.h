#pragma once
// The report menu: opens a saved report in the text editor and leads to the event search, the
// game search and the statistics screen, which come back to it.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/Dialogs.h"
#include "platform/Screen.h"

class frmReports : public Screen {
    Q_OBJECT
public:
    frmReports();
    void Form_Load() override;
    // Shows the screen loaded most recently among the others, or the main menu when none is left.
    void Form_Unload() override;

    QLabel* lblTitle;
    QLabel* imgLnKp;
    // The Open dialog as it is set up when the screen loads.
    FileDialogRequest cdlReport;

    QMenu* mnuFile;
    QAction* mnuOpen;
    QAction* mnuExit;
    QMenu* mnuSearchMain;
    QAction* mnuRptEvent;
    QAction* mnuRptGame;
    QAction* mnuStats;
    QAction* mnuRetMain;
    QMenu* mnuSearchHelp;
    QAction* mnuLKPHelp;
    QAction* mnuSearchHelpAbout;

    void mnuOpen_Click();
    void mnuRptEvent_Click();
    void mnuRptGame_Click();
    void mnuStats_Click();
    void mnuRetMain_Click();
    void mnuExit_Click();
    void mnuLKPHelp_Click();
    void mnuSearchHelpAbout_Click();

protected:
    // Closing the window unloads the report menu (its unload step shows what lies below).
    void closeEvent(QCloseEvent* event) override;

private:
    // Hides the report menu, which stays loaded, and shows a report screen.
    void openReportScreen(const QString& name);
};
