#pragma once
// The event screen: where a new event is typed or a stored one changed, and from which the
// event's games are opened.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Screen.h"
#include "platform/TextBox.h"
#include "recording/EventRecord.h"
#include "shell/MemoBox.h"

class frmEvent : public Screen {
    Q_OBJECT
public:
    frmEvent();
    ~frmEvent() override;
    void Form_Load() override;

    void cmdExit_Click();
    void cmdMain_Click();
    void cmdNextEvent_Click();
    void cmdPrevious_Click();
    void cmdReset_Click();
    void cmdUpdGames_Click();
    void mnuExit_Click() { cmdExit_Click(); }
    void mnuMain_Click() { cmdMain_Click(); }
    void mnuNextEvent_Click() { cmdNextEvent_Click(); }
    void mnuPrevious_Click() { cmdPrevious_Click(); }
    void mnuReset_Click() { cmdReset_Click(); }
    void mnuUpdGames_Click() { cmdUpdGames_Click(); }
    void mnuLKPHelp_Click();
    void mnuAbout_Click();
    void optLeague_Click();
    void optPractice_Click();
    void optTourn_Click();
    void txtCenter_LostFocus();
    void txtLoc_LostFocus();
    void txtNumGames_LostFocus();
    void txtComment_LostFocus();

    // "Save the current event?" before the screen is left or another event begun.
    void Confirm_Save();
    // Clears the boxes of a new event after the shared reset question.
    void Reset_Form();

    // The record procedures, on the boxes of this screen.
    void Add_Event();
    void Load_Event();
    // False when a check refused the event; nothing is stored then.
    bool Update_Event();

    EventRecord record;
    // The code of the selected event type; empty until an option is selected.
    QString EventType;
    QString HHRecordID;

    QLabel* lblTitle;
    QLabel* lblEvent;
    TextBox* txtEvent;
    QLabel* lblDateBowled;
    TextBox* txtDateBowled;
    QLabel* lblCenter;
    TextBox* txtCenter;
    QLabel* lblLoc;
    TextBox* txtLoc;
    QLabel* lblNumGames;
    TextBox* txtNumGames;
    QLabel* lblComment;
    MemoBox* txtComment;
    QLabel* lblType;
    QRadioButton* optLeague;
    QRadioButton* optPractice;
    QRadioButton* optTourn;
    QPushButton* cmdNextEvent;
    QPushButton* cmdUpdGames;
    QPushButton* cmdReset;
    QPushButton* cmdPrevious;
    QPushButton* cmdMain;
    QPushButton* cmdExit;
    QLabel* imgLogo;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QAction* mnuNextEvent;
    QAction* mnuUpdGames;
    QAction* mnuReset;
    QAction* mnuPrevious;
    QAction* mnuMain;
    QMenu* mnuEventHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

private:
    void buildControls();
    void buildMenus();
    // The games box: refused with a message and the focus back in it, or its count.
    bool Check_Num_Games();
    void selectEventType(const QString& stored);
    void setResetEnabled(bool enabled);
    // Asks a Yes/No question with the question icon, Yes the default.
    static bool ask(const char* text, const char* title);
    // True while the screen itself moves the focus (a save's checks, a reset): that is no
    // leaving of a box by the user, so the boxes' own checks and the centre lookup stay quiet.
    bool movingFocus_ = false;
};
