// The frame screen's record procedures (starting and storing the frame row), the frame check
// and the scoring of the game from the line-score panel.
#include <QLineEdit>

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "recording/frmFrame.h"
#include "shell/LKP_Globals.h"

void frmFrame::Add_Frame() {
    // Once aborted_ is set, each record procedure returns without doing anything.
    if (aborted_)
        return;
    // The panel has ten frames: past the tenth, frame entry ends.
    if (lkp.FramesRecorded >= 10 || FrameNum >= 10) {
        // At the limit no new row is started: the game is scored from the count boxes and the
        // screen is left.
        msgBox(QStringLiteral("All frames for this game have been added.\n"
                              "Click \"OK\" to return to the game screen."),
               MsgButtons::OK, MsgIcon::Question, QStringLiteral("All Frames Added"));
        Calc_Score();
        leaveScreen();
        return;
    }

    ErrorScope err(QStringLiteral("Frame Information, Add_Frame."));
    offerRetryOnMissingRow(err, QStringLiteral("Add_Frame"));
    // Runs each body inside the error scope, and only while no earlier failure has set aborted_.
    auto step = [&](const std::function<void()>& body) {
        if (!aborted_)
            err(body);
    };

    FirstBallRes.clear();
    SecondBallRes.clear();
    FillBallRes.clear();
    offDeckMarks_.clear();
    // After a stored frame numbered below 1 (data not entered here) the count starts at 1.
    FrameNum = FrameNum < 1 ? 1 : FrameNum + 1;
    // Marks and all three ball panels are cleared before the new frame is shown.
    setFrameMarks(QString());
    Clear_Ball_Pinfall(QStringLiteral("First"));
    Clear_Ball_Pinfall(QStringLiteral("Second"));
    Clear_Ball_Pinfall(QStringLiteral("Fill"));

    // Ball, foot position and target carry over from the previous frame, so they need not be
    // retyped.
    txtBallUsed->setText(LastBallUsed);
    txtFootPos->setText(LastFootPos);
    txtLaneTgt->setText(LastLaneTgt);
    txtComment->clear();

    // Frame 1 starts on the game's starting lane; every later frame uses the NextLane that
    // Save_Frame worked out.
    const qint16 lane = FrameNum == 1 ? lkp.GameStartLane : NextLane;
    txtLaneNum->setText(QString::number(lane));
    LaneBowled = lane;

    step([&] { records.beginFrame(); });
    // A failed beginFrame stops here, before the frame number is shown or entry is enabled.
    if (aborted_)
        return;
    showFrameNum();

    // Outside pinfall mode the frame is entered in its count box and the previous box is locked.
    // In pinfall mode the ball options are used and the count box stays disabled.
    if (!pinfallMode()) {
        txtCount[FrameNum]->setEnabled(true);
        if (TextBox* previous = countBox(FrameNum - 1))
            previous->setEnabled(false);
        optFirstYes->setEnabled(false);
        optFirstNo->setEnabled(false);
        selectOption(optFirstYes, optFirstNo, nullptr);
    } else {
        fraFirstPinfall->setEnabled(true);
        optFirstYes->setEnabled(true);
        optFirstNo->setEnabled(true);
        selectOption(optFirstYes, optFirstNo, nullptr);
        txtCount[FrameNum]->setEnabled(false);
    }
    // The previous-frame commands stay off while a new frame is open.
    cmdPrevFrame->setEnabled(false);
    mnuPrevFrame->setEnabled(false);
}

void frmFrame::Save_Frame() {
    if (aborted_)
        return;
    ErrorScope err(QStringLiteral("Frame Information, Save_Frame."));
    offerRetryOnMissingRow(err, QStringLiteral("Save_Frame"));

    // The lane proposed for the next frame follows the lane of this one.
    if (!lkp.AltLanes)
        NextLane = lkp.GameStartLane;
    else if (LaneBowled == LeftLane && FrameNum != 10)
        NextLane = RightLane;
    else if (LaneBowled == RightLane && FrameNum != 10)
        NextLane = LeftLane;
    else if (FrameNum == 10)
        NextLane = LaneBowled;

    // Alternating lanes swap LeftLane and RightLane for frames 1 to 9, and frame 10 keeps its
    // lane. A LaneBowled matching neither lane leaves NextLane unchanged.
    FrameRow row;
    row.frameNum = FrameNum;
    row.gameNum = lkp.CurrentGameNum;
    row.sessionNum = lkp.CurrentSessionNum;
    row.laneBowled = Conv::valOrInfinity(Check_Null(txtLaneNum->text(), false).toString());
    row.ballUsed = Check_Null(txtBallUsed->text(), false).toString();
    row.footPos = Check_Null(txtFootPos->text(), false).toString();
    row.laneTgt = Check_Null(txtLaneTgt->text(), false).toString();
    row.firstBallRes = FirstBallRes;
    row.secondBallRes = SecondBallRes;
    row.fillBallRes = FillBallRes;
    row.comment = Check_Null(txtComment->text(), false).toString();
    row.lineScore = frameMarks();
    // FramesRecorded rises only when storeFrame succeeds, so a failed store does not use up one of
    // the ten frames that Add_Frame counts.
    if (records.storeFrame(row, err))
        ++lkp.FramesRecorded;
}

void frmFrame::Check_Frame(QString& status) {
    auto e = entry();
    status = LineScore::Check_Frame(lkp.GameScoreType, e);
    // The checked entry is written back only when the status is Good, so a rejected frame keeps
    // its results.
    if (status == LineScore::Status::Good)
        apply(e);
}

void frmFrame::Clear_Line_Score() {
    for (int i = 1; i <= 10; ++i) {
        txtCount[i]->clear();
        txtScore[i]->clear();
    }
}

void frmFrame::Calc_Score() {
    ErrorScope err(QStringLiteral("Frame Information, Calc_Score."));
    offerRetryOnMissingRow(err, QStringLiteral("Calc_Score"));
    QStringList marks;
    // Scores the game from the count boxes' texts alone; running[i] gives the score through frame
    // i.
    for (int i = 1; i <= 10; ++i)
        marks << txtCount[i]->text();
    const LineScore::GameScore g = LineScore::Calc_Score(marks);
    for (int i = 1; i <= 10; ++i)
        txtScore[i]->setText(QString::number(g.running[i]));
    txtTotScore->setText(QString::number(g.total));

    const QString s = QString::number(g.total);
    const QString r = QString::number(RecordedScore);
    // For example, 148 calculated against 150 recorded asks the user. Yes writes 148 to the game
    // screen and to RecordedScore, then leaves; No keeps 150 and stays here.
    if (g.total != RecordedScore) {
        const int answer = msgBox(
            QStringLiteral("Based on the pinfall you entered, a score of %1 was calculated. This "
                           "differs from the score of %2 that was recorded.\n"
                           "To accept the score of %1 click the \"Yes\" button.\n"
                           "To keep the recorded score of %2 click the \"No\"button.")
                .arg(s, r),
            MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Score Mismatch"),
            MsgDefault::First);
        if (answer != MsgAnswer::Yes)
            return;
        // The game screen stores the score with the game at its next save.
        if (Screen* game = Screens::find(QStringLiteral("frmGame")))
            if (auto* box = game->findChild<QLineEdit*>(QStringLiteral("txtGameScore")))
                box->setText(s);
        err([&] { RecordedScore = Conv::toInteger(double(g.total)); });
        leaveScreen();
        return;
    }
    const int answer = msgBox(
        QStringLiteral("Calculated score for this game is %1.\n"
                       "Click \"OK\" to return to the previous screen, click \"Cancel\" to stay "
                       "at the frame screen.")
            .arg(s),
        MsgButtons::OKCancel, MsgIcon::Information, QStringLiteral("Game Score"));
    // Cancel keeps the frame screen open.
    if (answer == MsgAnswer::OK)
        leaveScreen();
}
