/*
 * Drives the frame entry screen through its own widgets, as a user would, and checks what it
 * shows, what it refuses and what it stores. Each test builds a game with the fixture's
 * addGameOnLanes7And8, loads the screen with open(), and reads results back with frameField,
 * frameRows and scalar. Every message box a step will raise is first declared on dialogs_ with the
 * answer to give, and only then is the step taken. The local helpers turn focus into readable
 * names and play Tab and Space keys, so a test can follow the keyboard order control by control.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "FrameScreenSupport.h"

namespace {

// The control that has the focus, a member of a control array with its index: "chkFirstPinfall(4)".
QString focused(frmFrame* f) {
    QWidget* w = f->focusWidget();
    // With no focused widget this returns a marker string instead of dereferencing null, so a
    // broken walk reports where focus was lost.
    if (!w)
        return QStringLiteral("(none)");
    // Only members of a control array carry an "index" property; any other widget gives an invalid
    // QVariant and is named alone.
    const QVariant index = w->property("index");
    return index.isValid() ? QStringLiteral("%1(%2)").arg(w->objectName()).arg(index.toInt())
                           : w->objectName();
}

// Presses and releases a key on the control that has the focus, as the keyboard does.
void press(frmFrame* f, Qt::Key key) {
    QWidget* target = f->focusWidget();
    // An ASSERT in a void helper returns from press only, not from the test; the focus check that
    // walk makes next is what reports the failure.
    ASSERT_NE(target, nullptr);
    // Any key other than Space is sent with tab text, matching the two keys walk can play.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\t");
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so focus has already moved when walk checks it on the next
    // line.
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

// Plays keys written as "Tab" or "Space", each followed by the control that must then have the
// focus: {"Tab", "txtBallUsed"}.
void walk(frmFrame* f, const std::vector<std::pair<const char*, const char*>>& keys) {
    for (const auto& [key, then] : keys) {
        // Any key name other than "Tab" is played as Space.
        press(f, QString(key) == "Tab" ? Qt::Key_Tab : Qt::Key_Space);
        // Stops the walk at the first wrong focus, so the keys after it are not played and the
        // message names the key that went wrong.
        ASSERT_EQ(focused(f), QString::fromLatin1(then)) << "after " << key;
    }
}

// Types a frame's marks and moves on.
void typeMarks(frmFrame* f, const QString& marks) {
    // txtCount is indexed by frame number, so this writes into the current frame's marks box.
    f->txtCount[f->FrameNum]->setText(marks);
    // Marks are only checked when Next Frame is pressed, so every entry goes through this click.
    f->cmdNextFrame->click();
}

TEST_F(FrameScreenTest, LineScoreMarksAreTypedCheckedAndStored) {
    addGameOnLanes7And8("L", 200);
    frmFrame* f = open();
    // In a line score game the marks box is open and the pinfall options stay off.
    EXPECT_TRUE(f->txtCount[1]->isEnabled());
    EXPECT_FALSE(f->optFirstYes->isEnabled());
    EXPECT_FALSE(f->optFirstNo->isEnabled());

    const char* const invalid[] = {"/5", "9X", "55", "x"};
    // Each of these must raise the same box, keep the screen on frame 1 and move focus to Reset
    // Pinfall.
    for (const char* marks : invalid) {
        dialogs_->expectBox("Invalid Line Score", MsgAnswer::OK,
                            "Line score values were incomplete.\nAcceptable values are 0 - 9, X "
                            "and /. Examples: \n9/, X, 80, 8/ are acceptable. Values such as "
                            "/9, 9X are not.");
        typeMarks(f, marks);
        EXPECT_EQ(f->FrameNum, 1) << marks;
        EXPECT_TRUE(f->cmdResetPinfall->hasFocus()) << marks;
    }
    typeMarks(f, "X5");  // a strike followed by anything is a strike
    // Only the X is kept of "X5", and the box is then locked while the next frame's box opens.
    EXPECT_EQ(f->txtCount[1]->text(), "X");
    EXPECT_FALSE(f->txtCount[1]->isEnabled());
    EXPECT_TRUE(f->txtCount[2]->isEnabled());
    // These fill frames 2 to 9, leaving the screen on the tenth frame.
    for (const char* marks : {"9/", "7", "X", "X", "X", "X", "X", "X"})
        typeMarks(f, marks);
    ASSERT_EQ(f->FrameNum, 10);
    // Only the tenth frame takes three marks, room for the fill ball.
    EXPECT_EQ(f->txtCount[10]->maxLength(), 3);
    EXPECT_EQ(f->txtCount[9]->maxLength(), 2);

    for (const char* marks : {"X/", "X7X", "XX/", "72X"}) {
        dialogs_->expectBox("Invalid Line Score", MsgAnswer::OK);
        typeMarks(f, marks);
        EXPECT_EQ(f->FrameNum, 10) << marks;
    }
    dialogs_->expectBox("All Frames Added", MsgAnswer::OK);
    // 251 comes from the marks: frame 1 X + 9 + 1 = 20; frame 2 9/ + 7 = 17 (37); frame 3 is 7
    // (44); frames 4 to 9 score 30 each (224); the tenth XX7 adds 27, giving 251 against the
    // game's 200.
    dialogs_->expectBox("Score Mismatch", MsgAnswer::No, "a score of 251 was calculated");
    typeMarks(f, "XX7");
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(frameField(1, "fldLineScore").toString(), "X");
    EXPECT_EQ(frameField(3, "fldLineScore").toString(), "7");
    EXPECT_EQ(frameField(10, "fldLineScore").toString(), "XX7");
    // A line score game stores marks only, so no pinfall result is written.
    EXPECT_EQ(frameField(10, "fldFirstBallRes").toString(), "");
}

TEST_F(FrameScreenTest, LeavingTheLaneTargetJumpsToTheMarksOnlyInALineScoreGame) {
    for (const char* type : {"L", "N"}) {
        // Each pass starts from no loaded screens and no games, so the second score type is not
        // affected by the first.
        Screens::unloadAll();
        processEvents();
        sql("DELETE FROM tblGameInfo");
        addGameOnLanes7And8(type);
        frmFrame* f = open();
        f->txtLaneTgt->setFocus();
        // Leaving the lane target is what triggers the jump; in the "N" game focus simply lands on
        // the comment.
        f->txtComment->setFocus();
        if (QString(type) == "L")
            EXPECT_TRUE(f->txtCount[1]->hasFocus()) << type;
        else
            EXPECT_TRUE(f->txtComment->hasFocus()) << type;
    }
}

TEST_F(FrameScreenTest, LaneBoxAcceptsOnlyTheGamesTwoLanes) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    const std::string digits400(400, '7');
    // Empty text, a lane not in the game, a fraction, letters, values beyond the double range and
    // a 400-digit number are all refused with the same box.
    for (const char* lane : {"", "9", "7.5", "abc", "1e309", "-1e400", digits400.c_str()}) {
        dialogs_->expectBox("Lanekeep", MsgAnswer::OK,
                            "Invalid lane number.\nPlease enter either 7 or 8.");
        f->txtLaneNum->setFocus();
        f->txtLaneNum->setText(lane);
        f->txtBallUsed->setFocus();
        // After a refusal focus goes back to the lane box and the last valid lane, 7, is kept.
        EXPECT_TRUE(f->txtLaneNum->hasFocus()) << lane;
        EXPECT_EQ(f->LaneBowled, 7) << lane;
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
    }
    // Text that begins with a valid lane number is accepted as that lane.
    f->txtLaneNum->setText("8th lane");
    f->txtBallUsed->setFocus();
    EXPECT_EQ(f->LaneBowled, 8);
}

TEST_F(FrameScreenTest, ProposedLanesFollowTheLastLaneAndTheStartLaneWithoutAlternating) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    QStringList proposed;
    for (int n = 1; n <= 5; ++n) {
        proposed << f->txtLaneNum->text();
        // Frame 4 was proposed 8 but bowled on 7; frame 5 is then proposed 8, the lane other than
        // the one last bowled, rather than repeating the 7/8 pattern.
        if (n == 4) {  // bowled on lane 7 instead of 8
            f->txtLaneNum->setFocus();
            f->txtLaneNum->setText("7");
            f->txtBallUsed->setFocus();
        }
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    EXPECT_EQ(proposed, QStringList({"7", "8", "7", "8", "8"}));
    EXPECT_EQ(frameField(4, "fldLaneBowled").toInt(), 7);

    Screens::unloadAll();
    processEvents();
    sql("DELETE FROM tblFrameInfo");
    // Opened this way, every frame is proposed 7 even though 8 is entered each time.
    f = open(1, false);
    proposed.clear();
    for (int n = 1; n <= 3; ++n) {
        proposed << f->txtLaneNum->text();
        f->txtLaneNum->setFocus();
        f->txtLaneNum->setText("8");
        f->txtBallUsed->setFocus();
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    EXPECT_EQ(proposed, QStringList({"7", "7", "7"}));
}

TEST_F(FrameScreenTest, TextsLeftInTheBoxesCarryOverToTheNextFrameButNotTheComment) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->txtBallUsed->setFocus();
    f->txtBallUsed->setText("Hammer");
    f->txtFootPos->setFocus();
    f->txtFootPos->setText("15");
    f->txtLaneTgt->setFocus();
    f->txtLaneTgt->setText("10");
    f->txtComment->setFocus();
    f->txtComment->setText("light");
    // Moving focus off the comment box before storing the frame.
    f->txtLaneNum->setFocus();
    f->optFirstYes->click();
    f->cmdNextFrame->click();
    EXPECT_EQ(frameField(1, "fldBallUsed").toString(), "Hammer");
    EXPECT_EQ(frameField(1, "fldFootPos").toString(), "15");
    EXPECT_EQ(frameField(1, "fldLaneTgt").toString(), "10");
    EXPECT_EQ(frameField(1, "fldComment").toString(), "light");
    // Ball, foot and target texts stay in place for the next frame, while the comment box is
    // emptied.
    EXPECT_EQ(f->txtBallUsed->text(), "Hammer");
    EXPECT_EQ(f->txtFootPos->text(), "15");
    EXPECT_EQ(f->txtLaneTgt->text(), "10");
    EXPECT_EQ(f->txtComment->text(), "");
}

TEST_F(FrameScreenTest, ResetFormAndResetPinfallActOnlyOnYes) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->txtBallUsed->setText("Hammer");
    play(f, "N1:2,4 N2:4");
    // With pins 2 and 4 left after the first ball and pin 4 after the second, the marks read 8 (10
    // − 2) and then 1 (2 − 1).
    ASSERT_EQ(f->txtCount[1]->text(), "81");

    dialogs_->expectBox("Reset Form", MsgAnswer::No,
                        "This will reset the form but NOT affect the current record.\nDo you "
                        "want to continue?");
    f->cmdReset->click();
    // Answering No must leave both the texts and the ball results untouched.
    EXPECT_EQ(f->txtBallUsed->text(), "Hammer");
    EXPECT_EQ(f->FirstBallRes, "2-4");
    dialogs_->expectBox("Reset Pinfall", MsgAnswer::No,
                        "This will erase the pinfall for this frame.\nDo you want to continue?");
    f->mnuResetPinfall->trigger();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Question);
    EXPECT_EQ(f->SecondBallRes, "4");
    EXPECT_TRUE(f->chkFirstPinfall[2]->isChecked());

    dialogs_->expectBox("Reset Pinfall", MsgAnswer::Yes);
    f->cmdResetPinfall->click();
    EXPECT_EQ(f->FirstBallRes, "");
    EXPECT_EQ(f->SecondBallRes, "");
    EXPECT_EQ(f->txtCount[1]->text(), "");
    EXPECT_FALSE(f->chkFirstPinfall[2]->isChecked());
    // After Yes neither first-ball option is chosen and focus waits on Yes for the ball to be
    // entered again.
    EXPECT_TRUE(f->optFirstYes->hasFocus());
    EXPECT_FALSE(f->optFirstYes->isChecked() || f->optFirstNo->isChecked());
    // Re-entered as a strike, it is stored without the earlier second ball.
    f->optFirstYes->click();
    f->cmdNextFrame->click();
    EXPECT_EQ(frameField(1, "fldFirstBallRes").toString(), "X");
    EXPECT_EQ(frameField(1, "fldSecondBallRes").toString(), "");

    f->txtComment->setText("oops");
    play(f, "Y1");
    dialogs_->expectBox("Reset Form", MsgAnswer::Yes);
    f->mnuReset->trigger();
    EXPECT_EQ(f->txtLaneNum->text(), "");
    EXPECT_EQ(f->txtComment->text(), "");
    EXPECT_EQ(f->FirstBallRes, "");
    // Reset Form clears the entry boxes and ball results of frame 2 but keeps its marks and frame
    // number.
    EXPECT_EQ(f->txtCount[2]->text(), "X");  // the marks stay
    EXPECT_EQ(f->FrameNum, 2);
    EXPECT_TRUE(f->optFirstYes->isEnabled());
    EXPECT_TRUE(f->txtLaneNum->hasFocus());
}

TEST_F(FrameScreenTest, ExitAnsweredNoStoresTheFrameOnceAndUpdatesTheSeries) {
    addGameOnLanes7And8("P", 180);
    frmFrame* f = open();
    play(f, "Y1");
    dialogs_->expectBox("Confirm - Exit", MsgAnswer::No, "Exit Lanekeep?");
    f->cmdExit->click();
    EXPECT_FALSE(dialogs_->programEnded());
    // Even when Exit is answered No, the frame is stored and the event's series total and games
    // recorded are updated from the game's score of 180.
    EXPECT_EQ(frameRows(), 1);
    EXPECT_EQ(lkp.FramesRecorded, 1);
    EXPECT_EQ(scalar("SELECT fldSeriesTot FROM tblEventInfo").toInt(), 180);
    EXPECT_EQ(scalar("SELECT fldGmsRecorded FROM tblEventInfo").toInt(), 1);
    f->cmdNextFrame->click();
    // The frame stored by Exit is not stored a second time by Next Frame.
    EXPECT_EQ(frameRows(), 1);
    EXPECT_EQ(lkp.FramesRecorded, 1);
    EXPECT_EQ(f->FrameNum, 2);

    dialogs_->expectBox("Confirm - Exit", MsgAnswer::Yes);
    f->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
    EXPECT_EQ(frameRows(), 2);  // the new frame is stored even though nothing was entered
}

TEST_F(FrameScreenTest, ReturnToMainStoresTheNewEmptyFrameAndShowsTheMainMenu) {
    addGameOnLanes7And8("P", 120);
    Screens::load("frmMain");
    frmFrame* f = open();
    play(f, "Y1");
    f->cmdNextFrame->click();
    f->cmdRetMain->click();
    processEvents();
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    EXPECT_EQ(frameRows(), 2);
    // The empty frame is stored with the lane proposed for frame 2, lane 8.
    EXPECT_EQ(frameField(2, "fldFirstBallRes").toString(), "");
    EXPECT_EQ(frameField(2, "fldLaneBowled").toInt(), 8);
    EXPECT_EQ(scalar("SELECT fldSeriesTot FROM tblEventInfo").toInt(), 120);
}

TEST_F(FrameScreenTest, TenthFrameLeftByPreviousScreenIsCountedWithoutTheNotice) {
    addGameOnLanes7And8("P");
    Screens::load("frmMain");
    frmFrame* f = open();
    for (int n = 1; n < 10; ++n) {
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    play(f, "Y1 Y2 Y3");
    f->mnuPrevious->trigger();
    processEvents();
    // Leaving from the tenth frame shows no message, yet the frame is stored and counted.
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(lkp.FramesRecorded, 10);
    EXPECT_EQ(frameRows(), 10);
    EXPECT_EQ(frameField(10, "fldLineScore").toString(), "XXX");
    EXPECT_EQ(frameField(10, "fldLaneBowled").toInt(), 8);
}

TEST_F(FrameScreenTest, StoringAnImportedFrameMakesItTheProgramsOwn) {
    addGameOnLanes7And8("P");
    // The last argument is the imported record id that storing from the screen must replace.
    storeFrame(1, 7, "X", "", "", "X", 1, "0000012345");
    const qint32 key = qint32(scalar("SELECT fldFrameKey FROM tblFrameInfo").toInt());
    frmFrame* f = open();
    f->cmdPrevious->click();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(frameField(1, "fldHHRecordID").toString(), "NONE");
    // The stored row keeps its key and no second row is added, so the frame is updated in place.
    EXPECT_EQ(frameField(1, "fldFrameKey").toInt(), key);
    EXPECT_EQ(frameRows(), 1);
}

TEST_F(FrameScreenTest, AnEmptyLaneBoxStoresLaneZero) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->txtLaneNum->clear();  // no focus change, so no lane check
    play(f, "Y1");
    f->cmdNextFrame->click();
    EXPECT_EQ(frameField(1, "fldLaneBowled").toInt(), 0);
    // An empty lane box stores zero, not a null field.
    EXPECT_FALSE(frameField(1, "fldLaneBowled").isNull());
}

TEST_F(FrameScreenTest, HelpShowsTheTopicOfTheScoringMethod) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->mnuLKPHelp->trigger();
    f->cmdPinfallHelp->click();
    f->mnuLKPHelp->trigger();
    // After the pinfall help is shown, Lanekeep Help also opens that topic instead of topic 0.
    EXPECT_EQ(dialogs_->helpTopics(), (std::vector<int>{0, 232, 232}));
    Screens::unloadAll();
    processEvents();
    sql("UPDATE tblGameInfo SET fldScoreType = 'L'");
    f = open();
    f->mnuHelpPinfall->trigger();
    // A line score game uses a different pinfall topic.
    EXPECT_EQ(dialogs_->helpTopics().back(), 233);
    f->mnuAbout->trigger();
    // About leaves the frame screen open.
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FrameScreenTest, MenusAreTheScreensOwnAndFollowItsButtons) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    // Each caption is written as object name, then '=', then the caption with its '&' accelerator.
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuFrameHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuPinfall=P&infall", "mnuNextFrame=&Next Frame",
                           "mnuPrevFrame=P&revious Frame", "mnuReset=Reset F&orm",
                           "mnuPrevious=&Previous Screen", "mnuRetMain=Return to &Main"}));
    EXPECT_EQ(captionsOf(f->mnuPinfall->actions()),
              (QStringList{"mnuResetPinfall=Rese&t Pinfall", "mnuHelpPinfall=P&infall Help"}));
    EXPECT_EQ(captionsOf(f->mnuFrameHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));
    EXPECT_EQ(f->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(FrameScreenTest, AMissingEventRowOffersRetryAndCancel) {
    addGameOnLanes7And8("P");
    Screens::load("frmMain");
    // No event row exists for this session number, so loading the screen cannot find its record.
    lkp.CurrentSessionNum = event_ + 100;
    lkp.CurrentGameNum = 1;
    dialogs_->expectBox("Lanekeep", MsgAnswer::OK, "Error Number: 3021\nError: ");
    dialogs_->expectBox("Database Error", MsgAnswer::Retry,
                        "New record could not be added or updated.\nThis could be due to timing. "
                        "Click Retry to attempt to add the record again.\nClick Cancel to return "
                        "to the previous screen.\nDebug Information: Module - Frame Information, "
                        "Form Load");
    // Retry repeats the load, which fails again with the same error before Cancel is chosen.
    dialogs_->expectBox("Lanekeep", MsgAnswer::OK, "Error Number: 3021");
    dialogs_->expectBox("Database Error", MsgAnswer::Cancel);
    Screens::load("frmFrame");
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    // The second message is the Retry/Cancel box, and it shows no icon.
    EXPECT_EQ(dialogs_->messages()[1].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(dialogs_->messages()[1].icon, MsgIcon::None);
}

TEST_F(FrameScreenTest, AFrameRowDeletedMeanwhileOffersRetryThatOpensTheScreenAfresh) {
    addGameOnLanes7And8("P");
    storeFrame(1, 7, "X", "", "", "X");
    storeFrame(2, 8, "X", "", "", "X");
    frmFrame* f = open();
    // The row for frame 1 is removed behind the open screen, so its save fails.
    sql("DELETE FROM tblFrameInfo WHERE fldFrameNum = 1");
    dialogs_->expectBox("Database Error", MsgAnswer::Retry,
                        "Debug Information: Module - Frame Information, Save_Frame");
    f->cmdNextFrame->click();
    processEvents();
    frmFrame* again = frame();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, f);
    // Retry opens a new screen that starts from frame 2, the only frame still stored, and counts
    // one recorded frame.
    EXPECT_EQ(again->FrameNum, 2);  // the only stored frame left
    EXPECT_EQ(lkp.FramesRecorded, 1);
}

}  // namespace

namespace {

TEST_F(FrameScreenTest, AFrameIsEnteredByTabAndSpaceAloneInTheBowlersOrder) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    // Focus starts on the lane box, the first control in tab order.
    ASSERT_EQ(focused(f), "txtLaneNum");
    // Frame 1: No, pins 2, 4 and 5 left, Done; No, pin 4 left, Done; Next Frame.
    walk(f,
         {{"Tab", "txtBallUsed"},          {"Tab", "txtFootPos"},
          {"Tab", "txtLaneTgt"},           {"Tab", "txtComment"},
          {"Tab", "optFirstYes"},          {"Tab", "optFirstNo"},
          {"Space", "optFirstNo"},         {"Tab", "chkFirstPinfall(1)"},
          {"Tab", "chkFirstPinfall(2)"},   {"Space", "chkFirstPinfall(2)"},
          {"Tab", "chkFirstPinfall(3)"},   {"Tab", "chkFirstPinfall(4)"},
          {"Space", "chkFirstPinfall(4)"}, {"Tab", "chkFirstPinfall(5)"},
          {"Space", "chkFirstPinfall(5)"}, {"Tab", "chkFirstPinfall(6)"},
          {"Tab", "chkFirstPinfall(7)"},   {"Tab", "chkFirstPinfall(8)"},
          {"Tab", "chkFirstPinfall(9)"},   {"Tab", "chkFirstPinfall(10)"},
          {"Tab", "cmdFirstDone"},         {"Space", "optSecondYes"},  // Done closes the first ball
          {"Tab", "optSecondNo"},          {"Space", "optSecondNo"},
          {"Tab", "chkSecondPinfall(2)"},  // only the pins still standing
          {"Tab", "chkSecondPinfall(4)"},  {"Space", "chkSecondPinfall(4)"},
          {"Tab", "chkSecondPinfall(5)"},  {"Tab", "cmdSecondDone"},
          {"Space", "cmdNextFrame"},  // no fill ball before the tenth
          {"Space", "cmdNextFrame"}});
    ASSERT_EQ(frameRows(), 1);
    // Checked pins are the ones left standing: three left after the first ball gives 10 − 3 = 7,
    // and one of those three left after the second gives 2, hence "72".
    EXPECT_EQ(frameField(1, "fldFirstBallRes").toString(), "2-4-5");
    EXPECT_EQ(frameField(1, "fldSecondBallRes").toString(), "4");
    EXPECT_EQ(frameField(1, "fldFillBallRes").toString(), "");
    EXPECT_EQ(frameField(1, "fldLineScore").toString(), "72");
    EXPECT_EQ(frameField(1, "fldLaneBowled").toInt(), 7);
    // The second Space on Next Frame stores frame 1 and moves to frame 2.
    EXPECT_EQ(f->FrameNum, 2);

    // The rest of the buttons, then round to frame 2, where Tab comes to Yes first although
    // No had the focus last; a strike closes the panel and Tab goes on to Next Frame.
    walk(f, {{"Tab", "cmdResetPinfall"},
             {"Tab", "cmdPinfallHelp"},
             {"Tab", "cmdPrevious"},  // Previous Frame is off while adding
             {"Tab", "cmdRetMain"},
             {"Tab", "cmdReset"},
             {"Tab", "cmdExit"},
             {"Tab", "txtLaneNum"},
             {"Tab", "txtBallUsed"},
             {"Tab", "txtFootPos"},
             {"Tab", "txtLaneTgt"},
             {"Tab", "txtComment"},
             {"Tab", "optFirstYes"},
             {"Space", "optFirstYes"},
             {"Tab", "optFirstNo"},
             {"Tab", "cmdNextFrame"},
             {"Space", "cmdNextFrame"}});
    EXPECT_EQ(frameField(2, "fldFirstBallRes").toString(), "X");
    // Frame 2 is stored on lane 8, the lane proposed after frame 1 was bowled on lane 7.
    EXPECT_EQ(frameField(2, "fldLaneBowled").toInt(), 8);
    EXPECT_EQ(frameField(2, "fldLineScore").toString(), "X");
}

}  // namespace
