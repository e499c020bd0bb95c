#pragma once
// The game screen: the games of one event, one at a time, where a game's start lane, score,
// lane condition, comment, scoring method and alternate-lanes choice are entered or changed.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "platform/Screen.h"
#include "platform/TextBox.h"
#include "recording/GameRecord.h"
#include "shell/MemoBox.h"

class frmGame : public Screen {
    Q_OBJECT
public:
    frmGame();
    void Form_Load() override;
    void Form_Unload() override;

    void cmdNextGame_Click();
    void cmdPrevGame_Click();
    void cmdUpdFrame_Click();
    void cmdReset_Click();
    void cmdPrevious_Click();
    void cmdMain_Click();
    void cmdExit_Click();
    void mnuNextGame_Click() { cmdNextGame_Click(); }
    void mnuPrevGame_Click() { cmdPrevGame_Click(); }
    void mnuUpdFrame_Click() { cmdUpdFrame_Click(); }
    void mnuReset_Click() { cmdReset_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuMain_Click() { cmdMain_Click(); }
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();
    void optAltLanes_Click(int index);
    void optScType_Click(int index);

    // Empties every box and deselects both option groups.
    void Clear_Form();
    // Begins the pending new game again, or shows the stored game as it is stored.
    void Reset_Game();

    // The record procedures, on the boxes of this screen.
    void Add_Game();
    bool Update_Game();
    void Load_Game();
    bool Calc_Lane_Pair();

    GameRecord record;

    QLabel* lblTitle;
    QLabel* lblEvent;
    TextBox* txtEventName;
    QLabel* lblEventDate;
    TextBox* txtDateBowled;
    QLabel* lblGameLabel;
    TextBox* txtGameNum;
    QLabel* lblLanePair;
    TextBox* txtStartLane;
    QLabel* lblGameScore;
    TextBox* txtGameScore;
    QLabel* lblLaneCond;
    MemoBox* txtLaneCond;
    QLabel* lblComment;
    MemoBox* txtComment;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> optAltLanes;
    QGroupBox* fraScoreType;
    std::array<QRadioButton*, 3> optScType;
    QPushButton* cmdNextGame;
    QPushButton* cmdPrevGame;
    QPushButton* cmdUpdFrame;
    QPushButton* cmdReset;
    QPushButton* cmdPrevious;
    QPushButton* cmdMain;
    QPushButton* cmdExit;
    QLabel* imgLnKp;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuNextGame;
    QAction* mnuPrevGame;
    QAction* mnuUpdFrame;
    QAction* mnuReset;
    QAction* mnuPrevious;
    QAction* mnuMain;
    QMenu* mnuGameHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();
    void setPrevGameEnabled(bool enabled);
    void selectAltLanes(bool yes);
    void selectScoreType(const QString& type);
    bool unloading_ = false;
};
