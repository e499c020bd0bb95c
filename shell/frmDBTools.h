#pragma once
// The database tools: the database check on demand, the statistics box, opening a text report
// in the editor, and the ways back.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Screen.h"

class frmDBTools : public Screen {
    Q_OBJECT
public:
    frmDBTools();
    void Form_Load() override;

    QLabel* lblTitle;
    QLabel* imgLnKp;
    QPushButton* cmdDBCheck;
    QPushButton* cmdDBStats;
    QPushButton* cmdRetMain;
    QPushButton* cmdExit;
    // The Open dialog as it is set up when the screen loads.
    FileDialogRequest cdlDBTools;

    QMenu* mnuFile;
    QAction* mnuFileOpen;
    QAction* mnuFileExit;
    QMenu* mnuDBTools;
    QAction* mnuDBStats;
    QAction* mnuDBCheck;
    QAction* mnuRetMain;
    QMenu* mnuHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

    void cmdDBCheck_Click();
    void cmdDBStats_Click();
    void cmdRetMain_Click();
    void cmdExit_Click();
    void mnuFileOpen_Click();
    void mnuFileExit_Click();
    void mnuDBStats_Click();
    void mnuDBCheck_Click();
    void mnuRetMain_Click();
    void mnuLKPHelp_Click();
    void mnuAbout_Click();

private:
    QPushButton* addButton(const QString& caption, const QString& name,
                           void (frmDBTools::*handler)());
};
