#pragma once
// The game list: the games a game search found; for the highlighted one it writes the one-game
// report into a file the user names.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "retrieval/GameListRecord.h"
#include "retrieval/ListGrid.h"

class frmGameList : public Screen {
    Q_OBJECT
public:
    frmGameList();
    void Form_Load() override;

    void cmdGetRecord_Click();
    void cmdPrevious_Click();
    void cmdMain_Click();
    void cmdExit_Click();
    void mnuRetrieve_Click() { cmdGetRecord_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuMain_Click() { cmdMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();

    // Asks for the file, writes the report of the game `CurrentGameNum` of the event
    // `CurrentSessionNum` into it and loads the list anew.
    void Write_Report();

    GameListRecord record;
    qint16 GameCount = 0;

    QLabel* lblTitle;
    QLabel* lblList;
    QLabel* lblGrid;
    ListGrid* dgdEventList;
    QPushButton* cmdGetRecord;
    QPushButton* cmdPrevious;
    QPushButton* cmdMain;
    QPushButton* cmdExit;
    QLabel* Image1;
    // The report's save dialog.
    FileDialogRequest cdlGameList;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuRetrieve;
    QAction* mnuPrevious;
    QAction* mnuMain;
    QMenu* mnuHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();
};
