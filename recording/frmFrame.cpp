/*
 * The frame screen: Form_Load reads the event, game and frames records for the current session and
 * game, then either starts adding a frame or loads the first stored one. Load_Frame fills the
 * boxes from the current frame row and, in a pinfall game, ticks the pin boxes from the stored
 * ball results; in a line-score game it enables the frame's count box instead. The navigation
 * commands save the frame and move the frames recordset; the next-frame and previous-screen
 * commands check the frame first. Once aborted_ is set, because the screen is being reloaded or
 * left, later steps and handlers do nothing.
 */
#include "recording/frmFrame.h"

#include <QCoreApplication>

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "shell/LKP_Globals.h"

namespace {

QString appTitle() {
    const QString name = QCoreApplication::applicationName();
    // An empty application name falls back to "Lanekeep" for message titles.
    return name.isEmpty() ? QStringLiteral("Lanekeep") : name;
}

}  // namespace

bool frmFrame::pinfallMode() const {
    // The score type is compared exactly; only "P" selects pinfall entry.
    return lkp.GameScoreType == QLatin1String("P");
}

TextBox* frmFrame::countBox(int frame) const {
    // Only frames 1 to 10 have a count box; any other FrameNum gets nullptr.
    return frame >= 1 && frame <= 10 ? txtCount[frame] : nullptr;
}

QString frmFrame::frameMarks() const {
    // With no count box for FrameNum, the marks live in offDeckMarks_ instead, so reading and
    // writing them never needs a box.
    TextBox* box = countBox(FrameNum);
    return box ? box->text() : offDeckMarks_;
}

void frmFrame::setFrameMarks(const QString& marks) {
    if (TextBox* box = countBox(FrameNum))
        box->setText(marks);
    else
        offDeckMarks_ = marks;
}

void frmFrame::showFrameNum() {
    txtFrameNum->setText(QString::number(FrameNum));
}

void frmFrame::retryOrCancel(const QString& procedure) {
    // aborted_ is set before the question so that no later step runs against the screen being
    // reloaded or left.
    aborted_ = true;
    const int answer =
        ErrorBox::showRetryCancel(QStringLiteral("Frame Information, %1").arg(procedure));
    if (answer == MsgAnswer::Retry)
        Screens::reload(screenName());
    else
        Return_To_Previous_Form();
}

void frmFrame::offerRetryOnMissingRow(ErrorScope& err, const QString& procedure) {
    err.onError(ErrNum::NoCurrentRecord, [this, procedure](const AppError&) {
        // aborted_ is checked so that only the first missing row of a procedure asks the user.
        if (!aborted_)
            retryOrCancel(procedure);
    });
}

void frmFrame::leaveScreen() {
    // Leaves at most once, even if several commands reach here.
    if (aborted_)
        return;
    aborted_ = true;
    Return_To_Previous_Form();
}

// ---- Opening --------------------------------------------------------------------------------

void frmFrame::Form_Load() {
    ErrorScope err(QStringLiteral("Frame Information, Form Load."));
    bool missingRow = false;
    // Here a missing row only raises a flag; the step lambda decides whether to try again.
    err.onError(ErrNum::NoCurrentRecord, [&](const AppError&) { missingRow = true; });
    // A step that finds no current row may be tried again as often as the user asks.
    auto step = [&](const std::function<void()>& body) {
        // Retry runs the same body again as often as asked; Cancel sets aborted_ and leaves. Any
        // other error is dealt with by err, and the step returns because missingRow stays false.
        for (;;) {
            if (aborted_)
                return;
            missingRow = false;
            err(body);
            if (!missingRow)
                return;
            const AppError& e = *err.lastError();
            msgBox(
                QStringLiteral("Error Number: %1\nError: %2").arg(e.number()).arg(e.description()),
                MsgButtons::OK, MsgIcon::None, appTitle());
            const int answer =
                ErrorBox::showRetryCancel(QStringLiteral("Frame Information, Form Load"));
            if (answer != MsgAnswer::Retry) {
                aborted_ = true;
                Return_To_Previous_Form();
                return;
            }
        }
    };

    // The last-used ball, foot position and target are cleared each time the screen opens.
    LastBallUsed.clear();
    LastFootPos.clear();
    LastLaneTgt.clear();
    Clear_Line_Score();

    // Each record is opened before its fields are read; txtGameNum is set outside a step because
    // it reads only lkp.
    step([&] { records.openEvent(lkp.CurrentSessionNum); });
    step([&] { txtEventName->setText(fieldText(records.event().field("fldEventName"))); });
    step([&] { txtDateBowled->setText(fieldText(records.event().field("fldDateBowled"))); });
    step([&] {
        txtNumGames->setText(
            QString::number(Conv::toInteger(records.event().field("fldNumGames"))));
    });

    step([&] { records.openGame(lkp.CurrentSessionNum, lkp.CurrentGameNum); });
    txtGameNum->setText(QString::number(lkp.CurrentGameNum));
    step([&] { txtLanePair->setText(fieldText(records.game().field("fldLanePair"))); });
    step([&] { LeftLane = Conv::toInteger(records.game().field("fldLeftLane")); });
    step([&] { RightLane = Conv::toInteger(records.game().field("fldRightLane")); });
    step([&] { lkp.GameStartLane = Conv::toInteger(records.game().field("fldStartLane")); });
    // The score type read here decides pinfallMode for the rest of the screen.
    step([&] { lkp.GameScoreType = fieldText(records.game().field("fldScoreType")); });
    step([&] { RecordedScore = Conv::toInteger(records.game().field("fldGameScore")); });

    step([&] {
        records.openFrames(lkp.CurrentSessionNum, lkp.CurrentGameNum);
        lkp.FramesRecorded = records.frames().recordCount();
    });
    if (aborted_)
        return;

    // A game with no frames starts in Add mode with FrameNum 0; otherwise the first stored frame
    // is shown in Edit mode.
    if (lkp.FramesRecorded == 0) {
        lkp.EntryMode = EntryModes::Add;
        FrameNum = 0;
        lkp.FramesRecorded = 0;
        Add_Frame();
    } else {
        step([&] {
            records.frames().moveFirst();
            FrameNum = Conv::toInteger(records.frames().field("fldFrameNum"));
        });
        lkp.EntryMode = EntryModes::Edit;
        if (!aborted_)
            Load_Frame();
    }
    if (aborted_)
        return;

    centre();
    showActive();
    showFrameNum();
    txtLaneNum->setFocus();
}

// ---- Showing a stored frame -----------------------------------------------------------------

void frmFrame::Load_Frame() {
    ErrorScope err(QStringLiteral("Frame Information, Load_Frame."));
    // A missing row here offers Retry, which reloads the whole screen, or Cancel, which returns to
    // the previous one.
    offerRetryOnMissingRow(err, QStringLiteral("Load_Record"));
    auto step = [&](const std::function<void()>& body) {
        if (!aborted_)
            err(body);
    };
    Recordset& rs = records.frames();

    // Everything is cleared first, so a field that fails to read leaves an empty box rather than
    // the previous frame's value.
    FirstBallRes.clear();
    SecondBallRes.clear();
    FillBallRes.clear();
    Clear_Ball_Pinfall(QStringLiteral("First"));
    Clear_Ball_Pinfall(QStringLiteral("Second"));
    Clear_Ball_Pinfall(QStringLiteral("Fill"));
    for (TextBox* b : {txtFrameNum, txtLaneNum, txtBallUsed, txtFootPos, txtLaneTgt, txtComment})
        b->clear();

    step([&] {
        FrameNum = Conv::toInteger(rs.field("fldFrameNum"));
        showFrameNum();
    });
    step([&] {
        LaneBowled = Conv::toInteger(rs.field("fldLaneBowled"));
        txtLaneNum->setText(QString::number(LaneBowled));
    });
    step([&] { txtBallUsed->setText(fieldText(rs.field("fldBallUsed"))); });
    step([&] { txtFootPos->setText(fieldText(rs.field("fldFootPos"))); });
    step([&] { txtLaneTgt->setText(fieldText(rs.field("fldLaneTgt"))); });
    step([&] { txtComment->setText(fieldText(rs.field("fldComment"))); });
    step([&] { FirstBallRes = fieldText(rs.field("fldFirstBallRes")); });
    step([&] { SecondBallRes = fieldText(rs.field("fldSecondBallRes")); });
    step([&] { FillBallRes = fieldText(rs.field("fldFillBallRes")); });

    Pinfall::PinFlags pins{};
    // Copies the flags to the ball's pin boxes and clears them, so the same array serves the next
    // ball; the box vectors are indexed 1 to 10.
    auto tick = [&](const std::vector<QCheckBox*>& boxes) {
        for (int pin = 1; pin <= 10; ++pin) {
            if (pins[pin])
                boxes[pin]->setChecked(true);
            pins[pin] = false;
        }
    };
    // A pin number that does not exist stops reading that result; what was read stays ticked.
    step([&] { Parse_Ball_Result(QStringLiteral("First"), FirstBallRes, pins); });
    // In a line-score game only the first result is read, and the frame's count box is enabled so
    // its marks can be changed.
    if (!pinfallMode()) {
        if (TextBox* box = countBox(FrameNum))
            box->setEnabled(true);
    } else {
        tick(chkFirstPinfall);
        step([&] { Parse_Ball_Result(QStringLiteral("Second"), SecondBallRes, pins); });
        tick(chkSecondPinfall);
        step([&] { Parse_Ball_Result(QStringLiteral("Fill"), FillBallRes, pins); });
        tick(chkFillPinfall);
    }
    // The marks go through setFrameMarks, so a frame without a count box keeps them in
    // offDeckMarks_.
    step([&] { setFrameMarks(fieldText(rs.field("fldLineScore"))); });
    if (aborted_)
        return;

    // A stored frame's answers and pins are shown but cannot be changed.
    for (QRadioButton* o :
         {optFirstYes, optFirstNo, optSecondYes, optSecondNo, optFillYes, optFillNo})
        o->setEnabled(false);
    for (int pin = 1; pin <= 10; ++pin)
        for (const auto* boxes : {&chkFirstPinfall, &chkSecondPinfall, &chkFillPinfall})
            (*boxes)[pin]->setEnabled(false);
    cmdPrevFrame->setEnabled(true);
    mnuPrevFrame->setEnabled(true);
}

// ---- Moving between frames ------------------------------------------------------------------

void frmFrame::showStatus(const QString& status, bool fromPreviousScreen) {
    using namespace LineScore;
    const QString incomplete = QStringLiteral("Some pinfall values were incomplete.\n");
    // Leaving for the previous screen makes the second and fill messages informational rather than
    // critical; the leave is still refused.
    const MsgIcon secondIcon = fromPreviousScreen ? MsgIcon::Information : MsgIcon::Critical;
    if (status == Status::FirstPinfall) {
        msgBox(incomplete + QStringLiteral("First ball pinfall is a required value."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("First Ball Pinfall"));
    } else if (status == Status::SecondPinfall) {
        msgBox(incomplete + QStringLiteral("Second ball pinfall is a recommended value."),
               MsgButtons::OK, secondIcon, QStringLiteral("Second Ball Pinfall"));
    } else if (status == Status::FillPinfall) {
        msgBox(incomplete + QStringLiteral("Fill ball pinfall is a recommended value."),
               MsgButtons::OK, secondIcon, QStringLiteral("Fill Ball Pinfall"));
    } else {
        msgBox(QStringLiteral("Line score values were incomplete.\n"
                              "Acceptable values are 0 - 9, X and /. Examples: \n"
                              "9/, X, 80, 8/ are acceptable. Values such as /9, 9X are not."),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid Line Score"));
        cmdResetPinfall->setFocus();
    }
}

void frmFrame::cmdNextFrame_Click() {
    QString status;
    Check_Frame(status);
    if (status != LineScore::Status::Good) {
        showStatus(status, false);
        return;
    }
    Save_Frame();
    if (aborted_)
        return;

    // In Add mode the next frame is always a new one.
    if (lkp.EntryMode == EntryModes::Add) {
        Add_Frame();
        return;
    }

    ErrorScope err(QStringLiteral("frmFrame, cmdNextFrame."));
    Recordset& rs = records.frames();
    err([&] { rs.moveNext(); });
    // Before the next stored frame loads, the current frame's count box is disabled.
    if (!rs.eof()) {
        if (TextBox* box = countBox(FrameNum))
            box->setEnabled(false);
        Load_Frame();
        return;
    }
    // At the end of the stored frames with fewer than 10 recorded, another frame may be added;
    // declining moves back to the last row so the recordset is not left at eof.
    if (lkp.FramesRecorded < 10) {
        const int answer = msgBox(QStringLiteral("There are less than 10 frames for this game.\n"
                                                 "Do you want to add another frame?"),
                                  MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Frame Input"));
        if (answer == MsgAnswer::Yes) {
            lkp.EntryMode = EntryModes::Add;
            Add_Frame();
        } else {
            err([&] { rs.moveLast(); });
        }
        return;
    }
    msgBox(QStringLiteral("This is the last frame for this game."), MsgButtons::OK, MsgIcon::None,
           QStringLiteral("Frame Input"));
    err([&] { rs.moveLast(); });
    // With all frames recorded, a line-score game locks frames 1 to 9 and the game is scored.
    if (lkp.GameScoreType == QLatin1String("L"))
        for (int i = 1; i <= 9; ++i)
            txtCount[i]->setEnabled(false);
    Calc_Score();
}

void frmFrame::cmdPrevFrame_Click() {
    // Unlike the next-frame command, the frame is saved without being checked first.
    Save_Frame();
    if (aborted_)
        return;
    ErrorScope err(QStringLiteral("Frame Information, cmdPrevFrame."));
    Recordset& rs = records.frames();
    err([&] { rs.movePrevious(); });
    if (!rs.bof()) {
        // The current frame's count and score boxes are cleared, so only frames up to the one
        // loaded show marks.
        if (TextBox* box = countBox(FrameNum)) {
            box->setEnabled(false);
            box->clear();
            txtScore[FrameNum]->clear();
        }
        Load_Frame();
        return;
    }
    msgBox(QStringLiteral("This is the first frame in this game."), MsgButtons::OK, MsgIcon::None,
           QStringLiteral("Frame Input"));
    // Before the first frame the recordset goes back to the first row, frames 2 to 10 are cleared
    // and frame 1 is loaded again.
    err([&] { rs.moveFirst(); });
    for (int i = 10; i >= 2; --i) {
        txtCount[i]->setEnabled(false);
        txtCount[i]->clear();
        txtScore[i]->clear();
    }
    Load_Frame();
}

void frmFrame::cmdPrevious_Click() {
    QString status;
    Check_Frame(status);
    if (status != LineScore::Status::Good) {
        showStatus(status, true);
        return;
    }
    Save_Frame();
    if (aborted_)
        return;
    // The series is updated from the saved frames before leaving.
    Update_Series(lkp.CurrentSessionNum);
    leaveScreen();
}

void frmFrame::cmdRetMain_Click() {
    Save_Frame();
    if (aborted_)
        return;
    Update_Series(lkp.CurrentSessionNum);
    // aborted_ stops any later handler from acting on this screen once it has left.
    aborted_ = true;
    Return_To_Main_Menu();
}

void frmFrame::cmdExit_Click() {
    Save_Frame();
    if (aborted_)
        return;
    Update_Series(lkp.CurrentSessionNum);
    int answer = 0;
    Confirm_Exit(answer);
}

void frmFrame::cmdReset_Click() {
    // Only the boxes and ball answers are cleared; the marks and the stored row are left as they
    // are.
    const int answer =
        msgBox(QStringLiteral("This will reset the form but NOT affect the current record.\n"
                              "Do you want to continue?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Reset Form"));
    if (answer != MsgAnswer::Yes)
        return;
    for (TextBox* b : {txtLaneNum, txtBallUsed, txtFootPos, txtLaneTgt, txtComment})
        b->clear();
    FirstBallRes.clear();
    SecondBallRes.clear();
    FillBallRes.clear();
    Clear_Ball_Pinfall(QStringLiteral("First"));
    Clear_Ball_Pinfall(QStringLiteral("Second"));
    Clear_Ball_Pinfall(QStringLiteral("Fill"));
    txtLaneNum->setFocus();
}

// ---- Help -----------------------------------------------------------------------------------

void frmFrame::cmdPinfallHelp_Click() {
    // The topic depends on the game's score type and is kept for the help menu item.
    helpTopic_ = pinfallMode() ? HelpTopic::PinfallEntry : HelpTopic::LineScoreEntry;
    Show_Help(helpTopic_);
}

void frmFrame::mnuLKPHelp_Click() {
    // The help dialog keeps the topic of the last pinfall help shown from this screen.
    Show_Help(helpTopic_);
}

void frmFrame::mnuAbout_Click() {
    // The box opens over this screen; an open box stays as it is.
    if (Screens::isRegistered(QStringLiteral("frmAbout")))
        Show_About();
}

// ---- Text boxes -----------------------------------------------------------------------------

void frmFrame::txtLaneNum_LostFocus() {
    // The text is compared as a number with the game's two lanes. With lanes 11 and 12, "12" is
    // accepted and "13" is refused with the focus put back; LaneBowled changes only when the lane
    // is accepted.
    const double lane = Conv::valOrInfinity(txtLaneNum->text());
    if (lane != LeftLane && lane != RightLane) {
        msgBox(QStringLiteral("Invalid lane number.\nPlease enter either %1 or %2.")
                   .arg(LeftLane)
                   .arg(RightLane),
               MsgButtons::OK, MsgIcon::None, appTitle());
        txtLaneNum->setFocus();
        return;
    }
    LaneBowled = qint16(lane);
}

void frmFrame::txtBallUsed_LostFocus() {
    txtBallUsed->setText(Check_Null(txtBallUsed->text(), false).toString());
    // The Last* values keep what was entered in this box; Form_Load clears them.
    LastBallUsed = txtBallUsed->text();
}

void frmFrame::txtFootPos_LostFocus() {
    txtFootPos->setText(Check_Null(txtFootPos->text(), false).toString());
    LastFootPos = txtFootPos->text();
}

void frmFrame::txtLaneTgt_LostFocus() {
    txtLaneTgt->setText(Check_Null(txtLaneTgt->text(), false).toString());
    LastLaneTgt = txtLaneTgt->text();
    // In a line-score game the marks are typed next.
    if (lkp.GameScoreType == QLatin1String("L"))
        if (TextBox* box = countBox(FrameNum))
            box->setFocus();
}

void frmFrame::txtComment_LostFocus() {
    // The comment is only normalised.
    txtComment->setText(Check_Null(txtComment->text(), false).toString());
}
