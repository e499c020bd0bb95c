/*
 * Tests the frame-entry screen end to end through its widgets. The tests cover opening a game with
 * and without stored frames and entering pinfall ball by ball on the panels. They also check the
 * marks and running scores shown, the rows written to tblFrameInfo, and the message boxes raised
 * at the ends of a game or on incomplete input. Each test builds its rows with the fixture, opens
 * the screen, and queues answers on dialogs_ before the click that raises each expected box. Tests
 * that loop over cases unload the screens and empty both tables at the start of each case, so
 * every case starts fresh.
 */
#include <QApplication>

#include "FrameScreenSupport.h"
#include "platform/Database.h"

namespace {

// A game with no stored frames opens in entry mode 1 on the start lane with only the first ball's
// yes option enabled; the header texts come from the event and game rows the fixture added.
TEST_F(FrameScreenTest, GameWithoutFramesOpensInAddModeAtFrameOne) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(lkp.EntryMode, 1);
    EXPECT_EQ(f->FrameNum, 1);
    EXPECT_EQ(f->txtFrameNum->text(), "1");
    EXPECT_EQ(f->txtLaneNum->text(), "7");
    EXPECT_TRUE(f->txtLaneNum->hasFocus());
    EXPECT_FALSE(f->cmdPrevFrame->isEnabled());
    EXPECT_FALSE(f->mnuPrevFrame->isEnabled());
    EXPECT_EQ(f->txtEventName->text(), "Tuesday Mixed");
    EXPECT_EQ(f->txtDateBowled->text(), "3/14/2006");
    EXPECT_EQ(f->txtGameNum->text(), "1");
    EXPECT_EQ(f->txtNumGames->text(), "3");
    EXPECT_EQ(f->txtLanePair->text(), "7-8");
    EXPECT_TRUE(f->optFirstYes->isEnabled());
    EXPECT_FALSE(f->optSecondYes->isEnabled());
    EXPECT_FALSE(f->txtCount[1]->isEnabled());
    EXPECT_EQ(frameRows(), 0);  // nothing stored until the frame is saved
}

// Each game is read with its keys bound: once the screen has opened one game, opening others
// (of this event and of another one) prepares no statement anew, and each shows its own rows.
TEST_F(FrameScreenTest, EachGameIsReadByTextsPreparedOnce) {
    // Each game stores one frame, whose line score must show in box 1 when that game is opened.
    struct Game {
        int gameNum;
        const char* lineScore;  // of its one stored frame
        bool otherEvent;
    };
    const Game games[] = {
        {1, "9/", false}, {2, "X", false}, {3, "72", false}, {1, "8/", true}, {2, "63", true}};
    for (const Game& g : games) {
        // The first game flagged otherEvent starts a second event; the game 2 after it joins that
        // same event.
        if (g.otherEvent && g.gameNum == 1)
            event_ = 0;  // the next game gets an event of its own
        addGameOnLanes7And8("L", 0, g.gameNum);
        storeFrame(1, 7, "", "", "", QString::fromLatin1(g.lineScore), g.gameNum);
    }
    quint64 prepared = 0;
    for (size_t i = 0; i < std::size(games); ++i) {
        const Game& g = games[i];
        SCOPED_TRACE(i);
        // The two events added above are taken to have keys 1 and 2.
        event_ = g.otherEvent ? 2 : 1;
        frmFrame* f = open(g.gameNum);
        EXPECT_EQ(f->txtGameNum->text(), QString::number(g.gameNum));
        EXPECT_EQ(f->txtCount[1]->text(), QString::fromLatin1(g.lineScore));
        // From the second opening on, the count of prepared statements must not grow: the texts
        // prepared for the first game are reused with other keys.
        if (i > 0) {
            EXPECT_EQ(Database::statementsPrepared(), prepared);
        }
        prepared = Database::statementsPrepared();
        // Unloading between openings makes each iteration load the screen afresh rather than find
        // the previous one.
        Screens::unloadAll();
        processEvents();
    }
}

}  // namespace

namespace {

// A ten-frame game in the script notation, where ticked pins are the ones left standing. For
// example, frame 3 "N1:2,4,5 N2:4" leaves three pins, so 7 fall, then leaves pin 4, so 2 more
// fall, giving "72". Frame 7 leaves all ten, then pins 1 and 2, giving "08".
const char* const TenFrames[] = {
    "Y1", "N1:4,7,10 Y2", "N1:2,4,5 N2:4", "Y1", "Y1", "N1:10 Y2", "N1:1,2,3,4,5,6,7,8,9,10 N2:1,2",
    "Y1", "N1:7 Y2",      "Y1 N2:7,10 Y3"};
const char* const TenMarks[] = {"X", "7/", "72", "X", "X", "9/", "08", "X", "9/", "X8/"};
// Running totals for TenMarks. Frame 1 X + 7 + 3 = 20, and frame 2's spare adds frame 3's first 7,
// giving 37. Frame 3 adds 9, giving 46. Frame 4 X + X + 9 = 29, giving 75. Frame 5 X + 9 + 1 = 20,
// giving 95. Frame 6 spare + 0 gives 105, and frame 7's 8 gives 113. Frames 8 and 9 add 20 each,
// giving 133 and 153. Frame 10 X8/ adds 20, giving 173.
const int TenRunning[] = {20, 37, 46, 75, 95, 105, 113, 133, 153, 173};

// Each example starts from empty tables and a fresh screen, reaches its frame by ordinary entry,
// plays its answers, and compares the three ball results and the frame's marks.
TEST_F(FrameScreenTest, PinfallExamplesBuildResultsAndMarksThroughThePanels) {
    for (const PinfallCase& c : pinfallExamples()) {
        Screens::unloadAll();
        processEvents();
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        addGameOnLanes7And8("P");
        frmFrame* f = open();
        // Every earlier frame is filled with a strike so the case's frame is reached the way a
        // user would reach it.
        for (int n = 1; n < c.frameNum; ++n) {
            f->optFirstYes->click();
            f->cmdNextFrame->click();
        }
        ASSERT_EQ(f->FrameNum, c.frameNum);
        play(f, c.answers);
        EXPECT_EQ(f->FirstBallRes.toStdString(), c.first) << c.answers;
        EXPECT_EQ(f->SecondBallRes.toStdString(), c.second) << c.answers;
        EXPECT_EQ(f->FillBallRes.toStdString(), c.fill) << c.answers;
        EXPECT_EQ(f->txtCount[c.frameNum]->text().toStdString(), c.marks) << c.answers;
    }
}

TEST_F(FrameScreenTest, EnteringTheFirstBallsYesUnselectsBothNoOptions) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    f->optFirstNo->click();
    f->optSecondNo->click();
    ASSERT_TRUE(f->optFirstNo->isChecked() && f->optSecondNo->isChecked());
    // Focus is set rather than the option clicked, because the reaction under test is to entering
    // the option, not to answering it.
    f->optFirstYes->setFocus();
    EXPECT_FALSE(f->optFirstNo->isChecked());
    EXPECT_FALSE(f->optSecondNo->isChecked());
    EXPECT_FALSE(f->optFirstYes->isChecked());  // entering it answers nothing
    EXPECT_EQ(f->FirstBallRes, "");
}

TEST_F(FrameScreenTest, TenthFrameAfterAStrikeAsksStrikeAndArmsAFreshRack) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    // Nine strikes bring the screen to frame 10.
    for (int n = 1; n < 10; ++n) {
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    f->optFirstYes->click();
    EXPECT_EQ(f->lblSecond->text(), "Strike?");
    // After a tenth-frame strike, answering no for the second ball must enable all ten pins as for
    // a fresh rack, and the fill ball is already armed.
    f->optSecondNo->click();
    for (int pin = 1; pin <= 10; ++pin)
        EXPECT_TRUE(f->chkSecondPinfall[pin]->isEnabled()) << pin;
    EXPECT_TRUE(f->optFillYes->isEnabled());
    EXPECT_TRUE(f->optFillNo->isEnabled());
}

TEST_F(FrameScreenTest, OpenTenthFrameLeavesTheFillBallDisabled) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    for (int n = 1; n < 10; ++n) {
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    // Seven down then two more is an open tenth frame, which earns no fill ball.
    play(f, "N1:2,4,5 N2:4");
    EXPECT_EQ(f->txtCount[10]->text(), "72");
    EXPECT_FALSE(f->optFillYes->isEnabled());
    EXPECT_FALSE(f->optFillNo->isEnabled());
}

TEST_F(FrameScreenTest, TenFramesBallByBallAreStoredLaneByLaneAndScored) {
    addGameOnLanes7And8("P", 150);
    frmFrame* f = open();
    for (int n = 0; n < 10; ++n) {
        ASSERT_EQ(f->FrameNum, n + 1);
        // open() turns lane alternation on, so frames alternate 7, 8, 7 ... starting from start
        // lane 7.
        EXPECT_EQ(f->txtLaneNum->text(), n % 2 == 0 ? "7" : "8") << "frame " << n + 1;
        play(f, TenFrames[n]);
        if (n == 9) {
            // Both boxes are queued before the tenth frame's next click, which raises the
            // end-of-game notice first and then the mismatch question; answering No keeps the
            // recorded 150.
            dialogs_->expectBox("All Frames Added", MsgAnswer::OK,
                                "All frames for this game have been added.\nClick \"OK\" to "
                                "return to the game screen.");
            dialogs_->expectBox("Score Mismatch", MsgAnswer::No,
                                "Based on the pinfall you entered, a score of 173 was calculated. "
                                "This differs from the score of 150 that was recorded.\nTo accept "
                                "the score of 173 click the \"Yes\" button.\nTo keep the recorded "
                                "score of 150 click the \"No\"button.");
        }
        f->cmdNextFrame->click();
    }
    // Messages are kept in the order they were raised, so index 0 is the notice and index 1 the
    // mismatch question.
    const auto boxes = dialogs_->messages();
    EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(boxes[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(boxes[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes[1].defaultButton, MsgDefault::First);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(f->txtScore[i]->text(), QString::number(TenRunning[i - 1])) << i;
    EXPECT_EQ(f->txtTotScore->text(), "173");
    // Whatever the answer, frame entry is over.
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(lkp.FramesRecorded, 10);

    ASSERT_EQ(frameRows(), 10);
    // Stored results list the standing pins joined by dashes, with "X" for a strike and "/" for a
    // spare. Frame 2 stores "4-7-10" and "/". Frame 10's second ball "7-10" and fill "/" come from
    // "N2:7,10 Y3".
    const char* const first[] = {"X", "4-7-10", "2-4-5", "X", "X", "10", "1-2-3-4-5-6-7-8-9-10",
                                 "X", "7",      "X"};
    const char* const second[] = {"", "/", "4", "", "", "/", "1-2", "", "/", "7-10"};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(frameField(n, "fldLaneBowled").toInt(), n % 2 == 1 ? 7 : 8) << n;
        EXPECT_EQ(frameField(n, "fldFirstBallRes").toString(), first[n - 1]) << n;
        EXPECT_EQ(frameField(n, "fldSecondBallRes").toString(), second[n - 1]) << n;
        EXPECT_EQ(frameField(n, "fldFillBallRes").toString(), n == 10 ? "/" : "") << n;
        EXPECT_EQ(frameField(n, "fldLineScore").toString(), TenMarks[n - 1]) << n;
        EXPECT_EQ(frameField(n, "fldHHRecordID").toString(), "NONE") << n;
        // Fields the panels never set are stored as empty strings, not null, as the next checks
        // confirm.
        EXPECT_EQ(frameField(n, "fldBallUsed").toString(), "") << n;
        EXPECT_EQ(frameField(n, "fldComment").toString(), "") << n;
        EXPECT_FALSE(frameField(n, "fldComment").isNull()) << n;
        EXPECT_FALSE(frameField(n, "fldFillBallRes").isNull()) << n;
        EXPECT_GT(frameField(n, "fldFrameKey").toInt(), 0) << n;
    }
    // The recorded score is the game screen's to store.
    EXPECT_EQ(scalar("SELECT fldGameScore FROM tblGameInfo").toInt(), 150);
}

TEST_F(FrameScreenTest, StoredFramesAreWalkedForwardAndBack) {
    addGameOnLanes7And8("P", 300);
    // Nine stored strikes and a tenth-frame "XXX" make a 300 game whose stored score matches.
    for (int n = 1; n <= 9; ++n)
        storeFrame(n, n % 2 ? 7 : 8, "X", "", "", "X");
    storeFrame(10, 8, "X", "X", "X", "XXX");
    frmFrame* f = open();
    // Stored frames open the screen in entry mode 2 at frame 1, with Previous enabled.
    EXPECT_EQ(lkp.EntryMode, 2);
    EXPECT_EQ(lkp.FramesRecorded, 10);
    EXPECT_EQ(f->FrameNum, 1);
    EXPECT_TRUE(f->cmdPrevFrame->isEnabled());
    EXPECT_EQ(f->txtCount[1]->text(), "X");
    // Only boxes up to the current frame are filled, so box 2 stays empty at frame 1.
    EXPECT_EQ(f->txtCount[2]->text(), "");
    EXPECT_TRUE(f->optFirstYes->isChecked());
    // The stored answer is shown checked but cannot be changed.
    EXPECT_FALSE(f->optFirstYes->isEnabled());

    for (int n = 2; n <= 10; ++n) {
        f->cmdNextFrame->click();
        EXPECT_EQ(f->FrameNum, n);
        EXPECT_EQ(f->txtLaneNum->text(), n % 2 ? "7" : "8");
        // Moving on disables the box of the frame just left.
        EXPECT_FALSE(f->txtCount[n - 1]->isEnabled());
        EXPECT_EQ(f->txtCount[n - 1]->text(), "X");
    }
    EXPECT_EQ(f->txtCount[10]->text(), "XXX");
    dialogs_->expectBox("Frame Input", MsgAnswer::OK, "This is the last frame for this game.");
    dialogs_->expectBox("Game Score", MsgAnswer::Cancel,
                        "Calculated score for this game is 300.\nClick \"OK\" to return to the "
                        "previous screen, click \"Cancel\" to stay at the frame screen.");
    // Next at frame 10 raises the last-frame notice and then the score box; Cancel keeps the
    // screen open at frame 10.
    f->mnuNextFrame->trigger();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs_->messages().back().buttons, MsgButtons::OKCancel);
    ASSERT_TRUE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(f->FrameNum, 10);
    // In a perfect game each frame scores 30, so frame 9 shows 9 × 30 = 270.
    EXPECT_EQ(f->txtScore[9]->text(), "270");
    EXPECT_EQ(f->txtTotScore->text(), "300");

    // Going back clears the boxes and scores of frames past the current one.
    f->cmdPrevFrame->click();
    EXPECT_EQ(f->FrameNum, 9);
    EXPECT_EQ(f->txtCount[10]->text(), "");
    EXPECT_EQ(f->txtScore[10]->text(), "");
    for (int n = 8; n >= 1; --n)
        f->cmdPrevFrame->click();
    EXPECT_EQ(f->FrameNum, 1);
    dialogs_->expectBox("Frame Input", MsgAnswer::OK, "This is the first frame in this game.");
    // Previous at frame 1 only raises the notice and stays on frame 1.
    f->mnuPrevFrame->trigger();
    EXPECT_EQ(f->FrameNum, 1);
    for (int n = 2; n <= 10; ++n) {
        EXPECT_EQ(f->txtCount[n]->text(), "") << n;
        EXPECT_EQ(f->txtScore[n]->text(), "") << n;
    }
    EXPECT_EQ(f->txtCount[1]->text(), "X");
    // Walking stored frames adds no rows.
    EXPECT_EQ(frameRows(), 10);
    EXPECT_EQ(lkp.FramesRecorded, 10);
}

TEST_F(FrameScreenTest, AMatchingScoreReturnsToThePreviousScreenOnOk) {
    addGameOnLanes7And8("L", 190);
    // Each "9/" frame scores 9 + 1 + 9 = 19, and the tenth "9/9" also scores 19, so frame n shows
    // 19n and the total is 190, matching the recorded score.
    for (int n = 1; n <= 9; ++n)
        storeFrame(n, n % 2 ? 7 : 8, "", "", "", "9/");
    storeFrame(10, 8, "", "", "", "9/9");
    // frmMain is loaded first so that, on OK, closing the frame screen leaves it as the only
    // screen on the stack.
    Screens::load("frmMain");
    frmFrame* f = open();
    for (int n = 2; n <= 10; ++n)
        f->cmdNextFrame->click();
    ASSERT_EQ(f->FrameNum, 10);
    // In a line-score game the tenth frame's box can be typed into.
    EXPECT_TRUE(f->txtCount[10]->isEnabled());

    dialogs_->expectBox("Frame Input", MsgAnswer::OK, "This is the last frame for this game.");
    dialogs_->expectBox("Game Score", MsgAnswer::Cancel, "Calculated score for this game is 190.");
    f->cmdNextFrame->click();
    ASSERT_TRUE(Screens::isLoaded("frmFrame"));
    // The earlier frames of a line-score game are closed once it has been scored.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_FALSE(f->txtCount[n]->isEnabled()) << n;
        EXPECT_EQ(f->txtScore[n]->text(), QString::number(19 * n)) << n;
    }
    EXPECT_EQ(f->txtTotScore->text(), "190");

    dialogs_->expectBox("Frame Input", MsgAnswer::OK, "This is the last frame for this game.");
    dialogs_->expectBox("Game Score", MsgAnswer::OK, "Calculated score for this game is 190.");
    // Answering OK to the same score box closes the frame screen; processEvents lets the close
    // complete before the checks.
    f->cmdNextFrame->click();
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(Screens::stack(), QStringList({"frmMain"}));
    EXPECT_EQ(frameRows(), 10);
}

TEST_F(FrameScreenTest, AddingAfterTheLastOfFewerThanTenStoredFramesIsAsked) {
    addGameOnLanes7And8("P");
    storeFrame(1, 7, "X", "", "", "X");
    storeFrame(2, 8, "X", "", "", "X");
    frmFrame* f = open();
    // With two stored frames, Next moves from frame 1 to frame 2, which is the last stored frame.
    f->cmdNextFrame->click();
    ASSERT_EQ(f->FrameNum, 2);
    dialogs_->expectBox("Frame Input", MsgAnswer::No,
                        "There are less than 10 frames for this game.\nDo you want to add "
                        "another frame?");
    // Answering No to adding a frame stays on frame 2 in entry mode 2.
    f->cmdNextFrame->click();
    EXPECT_EQ(f->FrameNum, 2);
    EXPECT_EQ(lkp.EntryMode, 2);
    dialogs_->expectBox("Frame Input", MsgAnswer::Yes, "There are less than 10 frames");
    // Answering Yes switches to entry mode 1 at frame 3, with no icon on that question.
    f->cmdNextFrame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
    EXPECT_EQ(lkp.EntryMode, 1);
    EXPECT_EQ(f->FrameNum, 3);
    EXPECT_EQ(f->txtFrameNum->text(), "3");
    EXPECT_EQ(f->txtLaneNum->text(), "7");  // frame 2 was on lane 8
    // Previous is disabled at the frame being added.
    EXPECT_FALSE(f->cmdPrevFrame->isEnabled());
    EXPECT_TRUE(f->optFirstYes->isEnabled());
    // Seven down then a spare is stored as "9/".
    play(f, "N1:7 Y2");
    f->cmdNextFrame->click();
    EXPECT_EQ(frameRows(), 3);
    EXPECT_EQ(frameField(3, "fldLineScore").toString(), "9/");
    EXPECT_EQ(lkp.FramesRecorded, 3);
    EXPECT_EQ(f->FrameNum, 4);
}

TEST_F(FrameScreenTest, StoredResultsAreShownBackWithExactlyTheirPinsTicked) {
    addGameOnLanes7And8("P");
    // "4-10" ticks first-ball pins 4 and 10, and "10" ticks second-ball pin 10; an empty fill
    // result leaves both fill options unchecked.
    storeFrame(1, 7, "4-10", "10", "", "8/");
    storeFrame(2, 8, "1-2-3-4-5-6-7-8-9-10", "10", "", "09");
    storeFrame(3, 7, "X", "", "", "X");
    frmFrame* f = open();
    auto tickedPins = [](const std::vector<QCheckBox*>& boxes) {
        std::vector<int> pins;
        for (int pin = 1; pin <= 10; ++pin)
            if (boxes[pin]->isChecked())
                pins.push_back(pin);
        return pins;
    };
    EXPECT_EQ(tickedPins(f->chkFirstPinfall), (std::vector<int>{4, 10}));
    EXPECT_EQ(tickedPins(f->chkSecondPinfall), (std::vector<int>{10}));
    EXPECT_TRUE(tickedPins(f->chkFillPinfall).empty());
    EXPECT_TRUE(f->optFirstNo->isChecked());
    EXPECT_TRUE(f->optSecondNo->isChecked());
    EXPECT_FALSE(f->optFillYes->isChecked() || f->optFillNo->isChecked());
    EXPECT_EQ(f->FirstBallRes, "4-10");
    EXPECT_EQ(f->txtCount[1]->text(), "8/");
    // Stored pins are shown with their boxes disabled.
    EXPECT_FALSE(f->chkFirstPinfall[4]->isEnabled());

    // Frame 2 stores all ten pins standing and then pin 10, so all ten boxes are ticked for the
    // first ball.
    f->cmdNextFrame->click();
    EXPECT_EQ(tickedPins(f->chkFirstPinfall), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tickedPins(f->chkSecondPinfall), (std::vector<int>{10}));
    // Frame 3 is a strike: yes is checked, no pins are ticked and the second ball is left
    // unanswered.
    f->cmdNextFrame->click();
    EXPECT_TRUE(tickedPins(f->chkFirstPinfall).empty());
    EXPECT_TRUE(f->optFirstYes->isChecked());
    EXPECT_FALSE(f->optSecondYes->isChecked() || f->optSecondNo->isChecked());
}

TEST_F(FrameScreenTest, AStoredPinThatCannotBeShowsTheErrorBoxAndLoadingGoesOn) {
    addGameOnLanes7And8("P");
    // "3--4" holds an empty piece between its dashes that is not a pin number.
    storeFrame(1, 7, "3--4", "", "", "8");
    // The empty piece raises a subscript error box. Pin 3 before it stays ticked and pin 4 after
    // it does not, yet the screen still opens and shows the frame's marks.
    dialogs_->expectBox("Database Error", MsgAnswer::OK,
                        "Error Number: 9\nError: Subscript out of range\nModule: Frame "
                        "Information, Load_Frame.");
    frmFrame* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->chkFirstPinfall[3]->isChecked());
    EXPECT_FALSE(f->chkFirstPinfall[4]->isChecked());
    EXPECT_EQ(f->txtCount[1]->text(), "8");
    EXPECT_TRUE(f->cmdPrevFrame->isEnabled());
}

TEST_F(FrameScreenTest, AStoredFrameNumberedPastTenIsShownInNoBoxAndKeepsItsMarks) {
    addGameOnLanes7And8("P");
    storeFrame(1, 7, "X", "", "", "X");
    storeFrame(11, 8, "2", "/", "", "9/");
    frmFrame* f = open();
    // Walking on from frame 1 lands on the stored frame numbered 11, which fills no frame box.
    f->cmdNextFrame->click();
    EXPECT_EQ(f->FrameNum, 11);
    EXPECT_EQ(f->txtFrameNum->text(), "11");
    EXPECT_EQ(f->txtLaneNum->text(), "8");
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(f->txtCount[n]->text(), "") << n;
    // Adding after it would number a frame 11 again: frame entry ends instead.
    dialogs_->expectBox("Frame Input", MsgAnswer::Yes, "There are less than 10 frames");
    dialogs_->expectBox("All Frames Added", MsgAnswer::OK);
    // The calculated score counts frame 1 alone: a strike with no following balls gives 10.
    dialogs_->expectBox("Score Mismatch", MsgAnswer::No, "a score of 10 was calculated");
    f->cmdNextFrame->click();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(frameRows(), 2);
    // The row numbered 11 is kept unchanged.
    EXPECT_EQ(frameField(11, "fldLineScore").toString(), "9/");
}

TEST_F(FrameScreenTest, AFrameAddedAfterAStoredFrameNumberedBelowOneIsFrameOne) {
    // The case runs once for a pinfall game and once for a line-score game.
    for (const char* type : {"P", "L"}) {
        SCOPED_TRACE(type);
        Screens::unloadAll();
        processEvents();
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        addGameOnLanes7And8(type);
        storeFrame(-1, 7, "X", "", "", "X");
        frmFrame* f = open();
        // The screen opens at the stored frame -1, which fills none of the ten boxes.
        ASSERT_EQ(f->FrameNum, -1);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(f->txtCount[n]->text(), "") << n;
        dialogs_->expectBox("Frame Input", MsgAnswer::Yes, "There are less than 10 frames");
        f->cmdNextFrame->click();
        // Adding after frame -1 gives frame 1, not frame 0.
        EXPECT_EQ(f->FrameNum, 1);
        EXPECT_EQ(f->txtFrameNum->text(), "1");
        // The frame box can be typed into only in a line-score game; a pinfall game is entered
        // through the panels.
        EXPECT_EQ(f->txtCount[1]->isEnabled(), QString(type) == "L");
        if (QString(type) == "P")
            play(f, "Y1");
        else
            f->txtCount[1]->setText("X");
        f->cmdNextFrame->click();
        EXPECT_EQ(frameField(1, "fldLineScore").toString(), "X");
        // The stored row numbered -1 is left as it was, next to the new frame 1.
        EXPECT_EQ(frameField(-1, "fldLineScore").toString(), "X");
        EXPECT_EQ(frameRows(), 2);
    }
}

TEST_F(FrameScreenTest, PinfallLeftIncompleteIsRefusedWithTheBoxOfEachCommand) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    dialogs_->expectBox("First Ball Pinfall", MsgAnswer::OK,
                        "Some pinfall values were incomplete.\nFirst ball pinfall is a required "
                        "value.");
    // Previous with no first ball answered raises a critical box, because the first ball is
    // required.
    f->cmdPrevious->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
    // The first ball is answered with pins left standing, but the second ball is not answered.
    play(f, "N1:2,4");
    dialogs_->expectBox("Second Ball Pinfall", MsgAnswer::OK,
                        "Some pinfall values were incomplete.\nSecond ball pinfall is a "
                        "recommended value.");
    // For Previous, a missing second ball only raises an information box.
    f->cmdPrevious->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    dialogs_->expectBox("Second Ball Pinfall", MsgAnswer::OK);
    // For Next, the same missing second ball raises a critical box, and the screen stays on frame
    // 1 with nothing stored.
    f->cmdNextFrame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
    ASSERT_TRUE(Screens::isLoaded("frmFrame"));
    EXPECT_EQ(f->FrameNum, 1);
    EXPECT_EQ(frameRows(), 0);
}

TEST_F(FrameScreenTest, TenthFrameWithASpareAndNoFillBallAsksForTheFillBall) {
    addGameOnLanes7And8("P");
    frmFrame* f = open();
    for (int n = 1; n < 10; ++n) {
        f->optFirstYes->click();
        f->cmdNextFrame->click();
    }
    // Nine down then a spare in the tenth frame earns a fill ball that is not answered here.
    play(f, "N1:10 Y2");
    dialogs_->expectBox("Fill Ball Pinfall", MsgAnswer::OK,
                        "Some pinfall values were incomplete.\nFill ball pinfall is a "
                        "recommended value.");
    // Next is refused with a critical box, so only the nine frames saved while moving on are
    // stored.
    f->cmdNextFrame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
    EXPECT_EQ(frameRows(), 9);
}

}  // namespace
