#pragma once
// The frame screen: records and edits the frames of one game, one frame at a time, ball by
// ball (pinfall) or by line-score marks, and has the game scored after its tenth frame.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "platform/Screen.h"
#include "platform/TextBox.h"
#include "recording/FrameRecords.h"
#include "recording/LineScore.h"
#include "recording/Pinfall.h"

class frmFrame : public Screen {
    Q_OBJECT
public:
    frmFrame();

    void Form_Load() override;

    // Title and header (filled at opening; read-only).
    QLabel* lblTitle;
    QLabel* imgLnKp;
    QLabel* lblEventName;
    QLabel* lblDateBowled;
    QLabel* lblGame;
    QLabel* lblGameOf;
    QLabel* lblLanes;
    TextBox* txtEventName;
    TextBox* txtDateBowled;
    TextBox* txtGameNum;
    TextBox* txtNumGames;
    TextBox* txtLanePair;

    // The frame on screen.
    QLabel* lblFrameNum;
    QLabel* lblFrameOf;
    QLabel* lblLaneNum;
    QLabel* lblBallUsed;
    QLabel* lblFootPos;
    QLabel* lblLaneTgt;
    QLabel* lblComment;
    TextBox* txtFrameNum;
    TextBox* txtLaneNum;
    TextBox* txtBallUsed;
    TextBox* txtFootPos;
    TextBox* txtLaneTgt;
    TextBox* txtComment;

    // The line-score panel: [1] .. [10] the frames; lblFraNum[0] heads the total.
    QGroupBox* fraLineScore;
    std::vector<QLabel*> lblFraNum;
    std::vector<TextBox*> txtCount;
    std::vector<TextBox*> txtScore;
    TextBox* txtTotScore;

    // The pinfall panels, pin boxes [1] .. [10].
    QGroupBox* fraFirstPinfall;
    QLabel* lblFirst;
    QRadioButton* optFirstYes;
    QRadioButton* optFirstNo;
    QLabel* lblFirstPins;
    std::vector<QCheckBox*> chkFirstPinfall;
    QPushButton* cmdFirstDone;
    QGroupBox* fraSecondPinfall;
    QLabel* lblSecond;
    QRadioButton* optSecondYes;
    QRadioButton* optSecondNo;
    QLabel* lblSecondPins;
    std::vector<QCheckBox*> chkSecondPinfall;
    QPushButton* cmdSecondDone;
    QGroupBox* fraFillPinfall;
    QLabel* lblFill;
    QRadioButton* optFillYes;
    QRadioButton* optFillNo;
    QLabel* lblFillPins;
    std::vector<QCheckBox*> chkFillPinfall;
    QPushButton* cmdFillDone;
    QPushButton* cmdResetPinfall;
    QPushButton* cmdPinfallHelp;

    // Commands.
    QPushButton* cmdNextFrame;
    QPushButton* cmdPrevFrame;
    QPushButton* cmdPrevious;
    QPushButton* cmdRetMain;
    QPushButton* cmdReset;
    QPushButton* cmdExit;

    // Menus.
    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuCommands;
    QMenu* mnuPinfall;
    QAction* mnuResetPinfall;
    QAction* mnuHelpPinfall;
    QAction* mnuNextFrame;
    QAction* mnuPrevFrame;
    QAction* mnuReset;
    QAction* mnuPrevious;
    QAction* mnuRetMain;
    QMenu* mnuFrameHelp;
    QAction* mnuLKPHelp;
    QAction* mnuAbout;

    // Form-level state.
    qint16 FrameNum = 0;
    qint16 LeftLane = 0;
    qint16 RightLane = 0;
    qint16 LaneBowled = 0;
    qint16 NextLane = 0;
    QString FirstBallRes;
    QString SecondBallRes;
    QString FillBallRes;
    QString LastBallUsed;
    QString LastFootPos;
    QString LastLaneTgt;
    qint16 RecordedScore = 0;

    // Handlers.
    void cmdNextFrame_Click();
    void cmdPrevFrame_Click();
    void cmdPrevious_Click();
    void cmdRetMain_Click();
    void cmdExit_Click();
    void cmdReset_Click();
    void cmdPinfallHelp_Click();
    void cmdResetPinfall_Click();
    void mnuLKPHelp_Click();
    void mnuAbout_Click();
    void optFirstYes_Click();
    void optFirstNo_Click();
    void cmdFirstDone_Click();
    void optFirstYes_GotFocus();
    void optSecondYes_Click();
    void optSecondNo_Click();
    void cmdSecondDone_Click();
    void optFillYes_Click();
    void optFillNo_Click();
    void cmdFillDone_Click();
    void txtLaneNum_LostFocus();
    void txtBallUsed_LostFocus();
    void txtFootPos_LostFocus();
    void txtLaneTgt_LostFocus();
    void txtComment_LostFocus();

    // Procedures.
    void Load_Frame();
    void Add_Frame();
    void Save_Frame();
    void Check_Frame(QString& status);
    void Clear_Line_Score();
    void Calc_Score();
    void Clear_Ball_Pinfall(const QString& ball);
    void Parse_Ball_Result(const QString& ball, const QString& result, Pinfall::PinFlags& pins);

    FrameRecords records;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab stop at both options of a Yes/No pair, whichever last had the focus.
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void buildMenus();
    QWidget* buildPinfallPanel(int ball);
    QWidget* buildLineScorePanel();
    // The order in which a bowler enters a frame from the keyboard.
    void setKeyboardOrder();

    bool pinfallMode() const;
    // The line-score box of a frame, or nullptr for a number that has no box.
    TextBox* countBox(int frame) const;
    QString frameMarks() const;
    void setFrameMarks(const QString& marks);
    LineScore::FrameEntry entry() const;
    void apply(const LineScore::FrameEntry& e);
    Pinfall::PinFlags ticked(const std::vector<QCheckBox*>& boxes) const;
    void showStatus(const QString& status, bool fromPreviousScreen);
    void showFrameNum();
    // Selects one option of a Yes/No pair, or neither when `selected` is nullptr; unselects one
    // option and leaves its partner as it is; arms a pair (neither selected, both enabled).
    // None of them runs the options' click handling.
    static void selectOption(QRadioButton* yes, QRadioButton* no, QRadioButton* selected);
    static void unselect(QRadioButton* option);
    static void armOptions(QRadioButton* yes, QRadioButton* no);

    // The Retry/Cancel box of a missing row; Retry opens the screen afresh, Cancel goes back.
    // Either way the running command ends (see aborted_).
    void retryOrCancel(const QString& procedure);
    // Has `err` answer a missing row with that box instead of the common one.
    void offerRetryOnMissingRow(ErrorScope& err, const QString& procedure);
    // Leaves the screen for the one below it, once.
    void leaveScreen();

    // Set once the screen has been closed or reopened from inside a command, so that the
    // command does nothing further.
    bool aborted_ = false;
    // The marks of a stored frame numbered outside 1 to 10, kept so that a store keeps them.
    QString offDeckMarks_;
    // The help topic that Lanekeep Help shows: the contents until a pinfall help was shown.
    int helpTopic_ = 0;
};
