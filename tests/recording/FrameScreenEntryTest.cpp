#include "FrameScreenSupport.h"

namespace {

// Types a frame's marks and moves on.
void typeMarks(frmFrame* f, const QString& marks) {
    f->txtCount[f->FrameNum]->setText(marks);
    f->cmdNextFrame->click();
}

TEST_F(FrameScreenTest, LineScoreMarksAreTypedCheckedAndStored) {
    addGameOnLanes7And8("L", 200);
    frmFrame* f = open();
    EXPECT_TRUE(f->txtCount[1]->isEnabled());
    EXPECT_FALSE(f->optFirstYes->isEnabled());
    EXPECT_FALSE(f->optFirstNo->isEnabled());

    const char* const invalid[] = {"/5", "9X", "55", "x"};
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
    EXPECT_EQ(f->txtCount[1]->text(), "X");
    EXPECT_FALSE(f->txtCount[1]->isEnabled());
    EXPECT_TRUE(f->txtCount[2]->isEnabled());
    for (const char* marks : {"9/", "7", "X", "X", "X", "X", "X", "X"})
        typeMarks(f, marks);
    ASSERT_EQ(f->FrameNum, 10);
    EXPECT_EQ(f->txtCount[10]->maxLength(), 3);
    EXPECT_EQ(f->txtCount[9]->maxLength(), 2);

    for (const char* marks : {"X/", "X7X", "XX/", "72X"}) {
        dialogs_->expectBox("Invalid Line Score", MsgAnswer::OK);
        typeMarks(f, marks);
        EXPECT_EQ(f->FrameNum, 10) << marks;
    }
    dialogs_->expectBox("All Frames Added", MsgAnswer::OK);
    dialogs_->expectBox("Score Mismatch", MsgAnswer::No, "a score of 251 was calculated");
    typeMarks(f, "XX7");
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(frameField(1, "fldLineScore").toString(), "X");
    EXPECT_EQ(frameField(3, "fldLineScore").toString(), "7");
    EXPECT_EQ(frameField(10, "fldLineScore").toString(), "XX7");
    EXPECT_EQ(frameField(10, "fldFirstBallRes").toString(), "");
}

TEST_F(FrameScreenTest, LeavingTheLaneTargetJumpsToTheMarksOnlyInALineScoreGame) {
    for (const char* type : {"L", "N"}) {
        Screens::unloadAll();
        processEvents();
        sql("DELETE FROM tblGameInfo");
        addGameOnLanes7And8(type);
        frmFrame* f = open();
        f->txtLaneTgt->setFocus();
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
    for (const char* lane : {"", "9", "7.5", "abc"}) {
        dialogs_->expectBox("Lanekeep", MsgAnswer::OK,
                            "Invalid lane number.\nPlease enter either 7 or 8.");
        f->txtLaneNum->setFocus();
        f->txtLaneNum->setText(lane);
        f->txtBallUsed->setFocus();
        EXPECT_TRUE(f->txtLaneNum->hasFocus()) << lane;
        EXPECT_EQ(f->LaneBowled, 7) << lane;
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
    }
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
    f->txtLaneNum->setFocus();
    f->optFirstYes->click();
    f->cmdNextFrame->click();
    EXPECT_EQ(frameField(1, "fldBallUsed").toString(), "Hammer");
    EXPECT_EQ(frameField(1, "fldFootPos").toString(), "15");
    EXPECT_EQ(frameField(1, "fldLaneTgt").toString(), "10");
    EXPECT_EQ(frameField(1, "fldComment").toString(), "light");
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
    ASSERT_EQ(f->txtCount[1]->text(), "81");

    dialogs_->expectBox("Reset Form", MsgAnswer::No,
                        "This will reset the form but NOT affect the current record.\nDo you "
                        "want to continue?");
    f->cmdReset->click();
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
    EXPECT_EQ(frameRows(), 1);
    EXPECT_EQ(lkp.FramesRecorded, 1);
    EXPECT_EQ(scalar("SELECT fldSeriesTot FROM tblEventInfo").toInt(), 180);
    EXPECT_EQ(scalar("SELECT fldGmsRecorded FROM tblEventInfo").toInt(), 1);
    f->cmdNextFrame->click();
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
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(lkp.FramesRecorded, 10);
    EXPECT_EQ(frameRows(), 10);
    EXPECT_EQ(frameField(10, "fldLineScore").toString(), "XXX");
    EXPECT_EQ(frameField(10, "fldLaneBowled").toInt(), 8);
}

TEST_F(FrameScreenTest, StoringAnImportedFrameMakesItTheProgramsOwn) {
    addGameOnLanes7And8("P");
    storeFrame(1, 7, "X", "", "", "X", 1, "0000012345");
    const qint32 key = qint32(scalar("SELECT fldFrameKey FROM tblFrameInfo").toInt());
    frmFrame* f = open();
    f->cmdPrevious->click();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(frameField(1, "fldHHRecordID").toString(), "NONE");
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
    EXPECT_FALSE(frameField(1, "fldLaneBowled").isNull());
}

TEST_F(FrameScreenTest, HelpShowsTheTopicOfTheScoringMethod) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->mnuLKPHelp->trigger();
    f->cmdPinfallHelp->click();
    f->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), (std::vector<int>{0, 232, 232}));
    Screens::unloadAll();
    processEvents();
    sql("UPDATE tblGameInfo SET fldScoreType = 'L'");
    f = open();
    f->mnuHelpPinfall->trigger();
    EXPECT_EQ(dialogs_->helpTopics().back(), 233);
    f->mnuAbout->trigger();
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FrameScreenTest, AMissingEventRowOffersRetryAndCancel) {
    addGameOnLanes7And8("P");
    Screens::load("frmMain");
    lkp.CurrentSessionNum = event_ + 100;
    lkp.CurrentGameNum = 1;
    dialogs_->expectBox("Lanekeep", MsgAnswer::OK, "Error Number: 3021\nError: ");
    dialogs_->expectBox("Database Error", MsgAnswer::Retry,
                        "New record could not be added or updated.\nThis could be due to timing. "
                        "Click Retry to attempt to add the record again.\nClick Cancel to return "
                        "to the previous screen.\nDebug Information: Module - Frame Information, "
                        "Form Load");
    dialogs_->expectBox("Lanekeep", MsgAnswer::OK, "Error Number: 3021");
    dialogs_->expectBox("Database Error", MsgAnswer::Cancel);
    Screens::load("frmFrame");
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    EXPECT_EQ(dialogs_->messages()[1].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(dialogs_->messages()[1].icon, MsgIcon::None);
}

TEST_F(FrameScreenTest, AFrameRowDeletedMeanwhileOffersRetryThatOpensTheScreenAfresh) {
    addGameOnLanes7And8("P");
    storeFrame(1, 7, "X", "", "", "X");
    storeFrame(2, 8, "X", "", "", "X");
    frmFrame* f = open();
    sql("DELETE FROM tblFrameInfo WHERE fldFrameNum = 1");
    dialogs_->expectBox("Database Error", MsgAnswer::Retry,
                        "Debug Information: Module - Frame Information, Save_Frame");
    f->cmdNextFrame->click();
    processEvents();
    frmFrame* again = frame();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, f);
    EXPECT_EQ(again->FrameNum, 2);  // the only stored frame left
    EXPECT_EQ(lkp.FramesRecorded, 1);
}

}  // namespace
