#include <QApplication>
#include <QMenuBar>

#include "LanekeepTest.h"
#include "RecordingTestSupport.h"
#include "platform/Screen.h"
#include "recording/frmGame.h"
#include "shell/LKP_Globals.h"

namespace {

// Adds helpers for opening the game screen and seeding events. Each test starts from the
// LanekeepTest database and the dialogs_ recorder, which holds the expected boxes and their
// answers.
class GameScreenTest : public LanekeepTest {
protected:
    // Opens the game screen over the main menu for an event, as the event screen does.
    frmGame* openGame(qint32 session, qint16 mode) {
        // The main menu is loaded and hidden first, so the game screen has a screen to go back to.
        // Several tests check that frmMain is shown again after the game screen closes.
        Screens::load(QStringLiteral("frmMain"));
        Screens::hide(QStringLiteral("frmMain"));
        // Session and mode are set before the load so that the screen opens on this event in this
        // mode. Tests pass Edit as well as Add, and the screen may switch the mode once it is
        // loaded.
        lkp.CurrentSessionNum = session;
        lkp.EntryMode = mode;
        return Screens::load<frmGame>(QStringLiteral("frmGame"));
    }
    // Creates an event that declares `declared` games and stores games 1 to `stored` with score
    // 150+g and score type "N". Each game gets start lane 10+g, condition "dry g" and comment
    // "game g". For example, game 1 holds start lane 11 and score 151, which later tests expect to
    // see on screen. `stored` may be zero or larger than `declared`.
    qint32 eventWithGames(int declared, int stored) {
        const qint32 e = addEvent(QStringLiteral("Tuesday Mixed"), QDate(2006, 3, 14),
                                  QStringLiteral("LEAGUE"), declared);
        for (int g = 1; g <= stored; ++g) {
            // Score type "N" is shown as the third score-type option, optScType[2].
            addGame(e, g, 150 + g, QStringLiteral("N"));
            sql("UPDATE tblGameInfo SET fldStartLane = ?, fldLeftLane = ?, fldRightLane = ?, "
                "fldLanePair = ?, fldLaneCond = ?, fldComment = ? WHERE fldSessionNum = ? AND "
                "fldGameNum = ?",
                {10 + g, 9 + g - (g % 2 == 0 ? 0 : 0), 10, "9-10", QString("dry %1").arg(g),
                 QString("game %1").arg(g), e, g});
        }
        // The session number identifies the event for the gameRow and gameCount lookups.
        return e;
    }
    // Counts only this session's rows, so other events made in the same test never change the
    // figure.
    int gameCount(qint32 session) {
        return scalar("SELECT COUNT(*) FROM tblGameInfo WHERE fldSessionNum = ?", {session})
            .toInt();
    }
};

// An event with no games, opened in Edit, begins a new game 1 with blank or default fields.
// Nothing is stored until the game is saved.
TEST_F(GameScreenTest, EventWithoutGamesOpensNewGameOneWithTheDefaults) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Edit);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtEventName->text(), "Tuesday Mixed");
    EXPECT_EQ(f->txtDateBowled->text(), "3/14/2006");
    EXPECT_TRUE(f->txtEventName->isReadOnly());
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "0");
    EXPECT_EQ(f->txtStartLane->text(), "");
    EXPECT_TRUE(f->optAltLanes[0]->isChecked());
    EXPECT_TRUE(f->optScType[0]->isChecked());
    EXPECT_FALSE(f->cmdPrevGame->isEnabled());
    EXPECT_FALSE(f->mnuPrevGame->isEnabled());
    // Focus starts on the start lane, which is the first stop in the tab order checked further
    // down.
    EXPECT_EQ(f->focusWidget(), f->txtStartLane);
    // Edit was asked for, but with no stored game the screen switches the shared mode to Add.
    EXPECT_EQ(lkp.EntryMode, EntryModes::Add);
    EXPECT_EQ(lkp.CurrentGameNum, 1);
    // GamesRecorded already counts the game on screen, although gameCount is still 0.
    EXPECT_EQ(lkp.GamesRecorded, 1);
    EXPECT_TRUE(lkp.AltLanes);
    EXPECT_EQ(gameCount(e), 0);
}

// The typed start lane decides the stored lanes, with the odd lane on the left. For example, "8"
// gives start 8, left 7, right 8 and pair "7-8". Both "7.5" and "8.5" store 8, and "12 lanes" is
// read by its leading 12.
TEST_F(GameScreenTest, StartLaneGivesTheOddLaneOnTheLeft) {
    struct Case {
        const char* typed;
        int start, left, right;
        const char* pair;
    };
    const Case cases[] = {{"7", 7, 7, 8, "7-8"},
                          {"8", 8, 7, 8, "7-8"},
                          {"1", 1, 1, 2, "1-2"},
                          {"2", 2, 1, 2, "1-2"},
                          {"7.5", 8, 7, 8, "7-8"},
                          {"8.5", 8, 7, 8, "7-8"},
                          {"12 lanes", 12, 11, 12, "11-12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new event for each case means that gameRow(e, 1) reads only this case's row.
        const qint32 e = eventWithGames(3, 0);
        frmGame* f = openGame(e, EntryModes::Add);
        f->txtStartLane->setText(QString::fromLatin1(c.typed));
        // Next Game stores game 1 and begins game 2, so the counter reads "2 of 3".
        f->cmdNextGame->click();
        const QVariantMap row = gameRow(e, 1);
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row["fldStartLane"].toInt(), c.start);
        EXPECT_EQ(row["fldLeftLane"].toInt(), c.left);
        EXPECT_EQ(row["fldRightLane"].toInt(), c.right);
        EXPECT_EQ(row["fldLanePair"].toString(), c.pair);
        EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
        // Unloading every screen and processing events between cases lets the next case load
        // frmGame afresh.
        Screens::unloadAll();
        processEvents();
    }
}

// Each of these entries is refused with a critical box: empty text, zero, a negative, text, 0.4,
// values at or above 32767, and numbers that overflow a double.
TEST_F(GameScreenTest, RefusedStartLaneStoresNothingAndKeepsTheGame) {
    for (const char* typed :
         {"", "0", "-3", "abc", "0.4", "32767", "99999", "1e309", "1e400", "-1e400"}) {
        SCOPED_TRACE(typed);
        const qint32 e = eventWithGames(3, 0);
        frmGame* f = openGame(e, EntryModes::Add);
        f->txtStartLane->setText(QString::fromLatin1(typed));
        // Focus is moved away first, so the check below proves that the refusal puts focus back on
        // the start lane.
        f->txtGameScore->setFocus();
        // The box with this title, answer and text is queued before the click, and the click is
        // expected to raise it.
        dialogs_->expectBox("Invalid Start Lane", MsgAnswer::OK,
                            "Invalid starting lane. Starting lane must be 1 or greater.");
        f->cmdNextGame->click();
        EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
        EXPECT_EQ(gameCount(e), 0);
        EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
        EXPECT_EQ(f->focusWidget(), f->txtStartLane);
        // Yes to Update Frames is refused the same way.
        dialogs_->expectBox("Update Frames", MsgAnswer::Yes).expectBox("Invalid Start Lane");
        f->cmdUpdFrame->click();
        EXPECT_EQ(gameCount(e), 0);
        EXPECT_TRUE(f->isVisible());
        Screens::unloadAll();
        processEvents();
        // Clearing the recorded messages keeps messages().back() in the next case from seeing this
        // case's boxes.
        dialogs_->clear();
    }
}

// Saving an untouched new game stores the screen's defaults, which are score 0, type P, hand N,
// hand-held record "NONE", no frames and empty text.
TEST_F(GameScreenTest, NewGameStoredWithoutChangesHoldsTheDefaults) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("7");
    f->cmdNextGame->click();
    const QVariantMap row = gameRow(e, 1);
    EXPECT_EQ(row["fldSessionNum"].toInt(), e);
    EXPECT_EQ(row["fldGameScore"].toInt(), 0);
    EXPECT_EQ(row["fldScoreType"].toString(), "P");
    EXPECT_EQ(row["fldBowlHand"].toString(), "N");
    EXPECT_EQ(row["fldHHRecordID"].toString(), "NONE");
    EXPECT_EQ(row["fldFrmsRecorded"].toInt(), 0);
    EXPECT_EQ(row["fldLaneCond"].toString(), "");
    EXPECT_EQ(row["fldComment"].toString(), "");
    EXPECT_EQ(lkp.CurrentGameNum, 2);
    EXPECT_EQ(lkp.GamesRecorded, 2);
    // In Add mode Previous stays disabled on the new game 2, even though game 1 is now stored.
    EXPECT_FALSE(f->cmdPrevGame->isEnabled());
}

// A trigger that aborts every insert makes the save fail. For a new game the box names Add_Game,
// and the game stays on screen to be saved again.
TEST_F(GameScreenTest, FailedStoreNamesAddGameForANewGameAndKeepsTheGameOnScreen) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    // The trigger is created after the screen has opened, so loading is not affected by it.
    sql("CREATE TRIGGER refuse_games BEFORE INSERT ON tblGameInfo "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    f->txtStartLane->setText("7");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: Game Information, Add_Game.");
    f->cmdNextGame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Critical);
    EXPECT_EQ(gameCount(e), 0);
    // The counters are left unchanged, so the retry stores the same game 1 and does not skip a
    // number.
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    EXPECT_EQ(lkp.GamesRecorded, 1);
    EXPECT_EQ(lkp.CurrentGameNum, 1);

    // Once the table takes it, the same game is stored and the next one begun.
    sql("DROP TRIGGER refuse_games");
    // The same click, once inserts work again, stores game 1 with the start lane typed before the
    // failure.
    f->cmdNextGame->click();
    EXPECT_EQ(gameRow(e, 1)["fldStartLane"].toInt(), 7);
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");

    // A stored game that fails to store again names Update_Game.
    Screens::unloadAll();
    processEvents();
    // A second event with two stored games opens in Edit. An update-refusing trigger makes saving
    // a stored game fail under Update_Game, and the screen stays on game 1.
    const qint32 stored = eventWithGames(3, 2);
    f = openGame(stored, EntryModes::Edit);
    sql("CREATE TRIGGER refuse_changes BEFORE UPDATE ON tblGameInfo "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    dialogs_->expectBox("Database Error", MsgAnswer::OK, "Module: Game Information, Update_Game.");
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
}

// The score box is read by its leading number. "180x" stores 180, "abc" and "" store 0, and
// "199.5" stores 200.
TEST_F(GameScreenTest, ScoreBoxIsReadByItsLeadingNumber) {
    struct Case {
        const char* typed;
        int stored;
    };
    for (const Case c :
         {Case{"210", 210}, Case{"abc", 0}, Case{"199.5", 200}, Case{"180x", 180}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed);
        const qint32 e = eventWithGames(3, 0);
        frmGame* f = openGame(e, EntryModes::Add);
        f->txtStartLane->setText("3");
        f->txtGameScore->setText(QString::fromLatin1(c.typed));
        f->cmdNextGame->click();
        EXPECT_EQ(gameRow(e, 1)["fldGameScore"].toInt(), c.stored);
        Screens::unloadAll();
        processEvents();
    }
}

// Scores too large to store are refused, and the same screen is reused through every value. Each
// refusal must store nothing, keep the focus on the score and stay on game 1.
TEST_F(GameScreenTest, ScoreThatDoesNotFitIsRefusedWithNothingStored) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("3");
    for (const QString& score : {QStringLiteral("40000"), QStringLiteral("1e309"),
                                 QStringLiteral("1e400"), QString(400, u'9')}) {
        // The trace is cut to ten characters so that the 400-digit case stays readable.
        SCOPED_TRACE(score.left(10).toStdString());
        f->txtGameScore->setText(score);
        dialogs_->expectBox("Invalid Game Score", MsgAnswer::OK, "too large");
        f->cmdNextGame->click();
        EXPECT_EQ(gameCount(e), 0);
        EXPECT_EQ(f->focusWidget(), f->txtGameScore);
        EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    }
}

// Text with an apostrophe and a newline is stored exactly as typed. The Line Score option is
// stored as "L", and choosing No for alternate lanes clears lkp.AltLanes at once, before any save.
TEST_F(GameScreenTest, LaneConditionCommentAndLineScoreAreStoredAndShownAgain) {
    const qint32 e = eventWithGames(2, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("21");
    f->txtGameScore->setText("187");
    f->txtLaneCond->setText("Dry backends, O'Brien's oil");
    f->txtComment->setText("Two lines\nof comment");
    f->optScType[1]->click();
    f->optAltLanes[1]->click();
    EXPECT_FALSE(lkp.AltLanes);
    f->cmdNextGame->click();
    QVariantMap row = gameRow(e, 1);
    EXPECT_EQ(row["fldScoreType"].toString(), "L");
    EXPECT_EQ(row["fldGameScore"].toInt(), 187);
    EXPECT_EQ(row["fldLaneCond"].toString(), "Dry backends, O'Brien's oil");
    EXPECT_EQ(row["fldComment"].toString(), "Two lines\nof comment");
    // Start lane 21 is odd, so it becomes the left lane of the pair "21-22".
    EXPECT_EQ(row["fldLanePair"].toString(), "21-22");

    // Game 2 begun; store it and walk back to game 1, which shows Line Score again.
    f->txtStartLane->setText("22");
    // Only two games are declared, so storing game 2 raises the all-games-added question.
    // Answering Yes keeps the screen open in Edit, which lets Previous walk back to game 1.
    dialogs_->expectBox("Game Information", MsgAnswer::Yes, "All games for this event");
    f->cmdNextGame->click();
    f->cmdPrevGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "1 of 2");
    EXPECT_TRUE(f->optScType[1]->isChecked());
    EXPECT_EQ(f->txtLaneCond->text(), "Dry backends, O'Brien's oil");
    EXPECT_EQ(f->txtComment->text(), "Two lines\nof comment");
    EXPECT_EQ(f->txtStartLane->text(), "21");
}

// In Add mode with two of three games stored, Next walks through the stored games without adding
// rows. It then begins game 3 as a new game that is not stored until it is saved.
TEST_F(GameScreenTest, AddModeWalksStoredGamesBeforeBeginningANewOne) {
    const qint32 e = eventWithGames(3, 2);
    frmGame* f = openGame(e, EntryModes::Add);
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    EXPECT_EQ(f->txtStartLane->text(), "11");
    EXPECT_EQ(f->txtGameScore->text(), "151");
    EXPECT_EQ(f->txtLaneCond->text(), "dry 1");
    // The seeded score type "N" is shown as the third option, and Previous is enabled because game
    // 1 is a stored game.
    EXPECT_TRUE(f->optScType[2]->isChecked());
    EXPECT_TRUE(f->cmdPrevGame->isEnabled());

    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "152");
    EXPECT_EQ(gameCount(e), 2);

    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "0");
    EXPECT_EQ(gameCount(e), 2);  // pending until stored
    f->txtStartLane->setText("5");
    f->txtGameScore->setText("201");

    // Storing the last declared game asks whether to edit. Yes switches the mode to Edit and
    // enables Previous on both the button and the menu.
    dialogs_->expectBox("Game Information", MsgAnswer::Yes,
                        "All games for this event have been added.\nDo you wish to edit these "
                        "games?");
    f->cmdNextGame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Question);
    EXPECT_EQ(gameRow(e, 3)["fldGameScore"].toInt(), 201);
    EXPECT_EQ(lkp.EntryMode, EntryModes::Edit);
    EXPECT_TRUE(f->cmdPrevGame->isEnabled());
    EXPECT_TRUE(f->mnuPrevGame->isEnabled());
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");

    f->mnuPrevGame->trigger();
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    f->cmdPrevGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    // At game 1 Previous raises a box without an icon, and the screen stays on game 1.
    dialogs_->expectBox("First Game", MsgAnswer::OK, "This is the first game in the record.");
    f->cmdPrevGame->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
    EXPECT_EQ(f->txtGameNum->text(), "1 of 3");
    EXPECT_EQ(gameCount(e), 3);
}

// Walks every stored game in Edit in both directions. The alternate-lanes choice follows the lanes
// of each game's frames: 7 then 8 gives Yes, and 8 then 8 gives No. Score-only game 3 has no
// frames and keeps the earlier choice.
TEST_F(GameScreenTest, EditModeWalkShowsEachGameAndStoresItAsItWasRead) {
    const qint32 e = addEvent(QStringLiteral("Walk"), QDate(2006, 3, 14), "LEAGUE", 3);
    struct Stored {
        int num, start, score;
        const char* type;
        const char* hh;
        const char* hand;
        QList<int> frameLanes;
    };
    // The hand-held record ids and hands differ between games, so that the stored rows prove each
    // code was kept as it was read.
    const Stored games[] = {{1, 7, 180, "P", "A000000001", "R", {7, 8}},
                            {2, 8, 201, "L", "NONE", "N", {8, 8, 8}},
                            {3, 1, 199, "N", "A000000003", "L", {}}};
    for (const Stored& g : games) {
        addGame(e, g.num, g.score, QString::fromLatin1(g.type));
        sql("UPDATE tblGameInfo SET fldStartLane = ?, fldHHRecordID = ?, fldBowlHand = ?, "
            "fldLaneCond = ?, fldComment = ? WHERE fldSessionNum = ? AND fldGameNum = ?",
            {g.start, g.hh, g.hand, QString("cond %1").arg(g.num), QString("note %1").arg(g.num), e,
             g.num});
        // The frames added here are what the screen counts as frames recorded: 2, 3 and 0 for the
        // three games.
        for (int i = 0; i < g.frameLanes.size(); ++i) {
            const qint32 k = addFrame(e, g.num, i + 1);
            sql("UPDATE tblFrameInfo SET fldLaneBowled = ? WHERE fldFrameKey = ?",
                {g.frameLanes[i], k});
        }
    }
    frmGame* f = openGame(e, EntryModes::Edit);
    // The position of the type letter in "PLN" picks the option, so P maps to 0, L to 1 and N to
    // 2.
    auto shows = [&](int num, bool altYes) {
        SCOPED_TRACE(num);
        const Stored& g = games[num - 1];
        EXPECT_EQ(f->txtGameNum->text(), QString("%1 of 3").arg(num));
        EXPECT_EQ(f->txtStartLane->text(), QString::number(g.start));
        EXPECT_EQ(f->txtGameScore->text(), QString::number(g.score));
        EXPECT_EQ(f->txtLaneCond->text(), QString("cond %1").arg(num));
        EXPECT_EQ(f->txtComment->text(), QString("note %1").arg(num));
        EXPECT_TRUE(f->optScType[QString("PLN").indexOf(QLatin1Char(g.type[0]))]->isChecked());
        EXPECT_EQ(f->optAltLanes[0]->isChecked(), altYes);
        EXPECT_EQ(f->optAltLanes[1]->isChecked(), !altYes);
        EXPECT_EQ(lkp.CurrentGameNum, num);
    };
    shows(1, true);
    f->cmdNextGame->click();
    shows(2, false);
    f->mnuNextGame->trigger();
    shows(3, false);  // a score-only game leaves the alternate-lanes choice as it was
    f->cmdPrevGame->click();
    shows(2, false);
    f->mnuPrevGame->trigger();
    shows(1, true);
    // Walking through stored games in Edit raises no box at all.
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_EQ(lkp.EntryMode, EntryModes::Edit);
    EXPECT_EQ(gameCount(e), 3);

    // Each game was stored on leaving it: its lanes from its start lane, its codes as read.
    struct Row {
        int left, right;
        const char* pair;
        int frames;
    };
    // Expected lanes come from each start lane. Start 7 and start 8 both give 7-8, and start 1
    // gives 1-2.
    const Row rows[] = {{7, 8, "7-8", 2}, {7, 8, "7-8", 3}, {1, 2, "1-2", 0}};
    for (const Stored& g : games) {
        SCOPED_TRACE(g.num);
        const QVariantMap row = gameRow(e, g.num);
        const Row& r = rows[g.num - 1];
        EXPECT_EQ(row["fldSessionNum"].toInt(), e);
        EXPECT_EQ(row["fldStartLane"].toInt(), g.start);
        EXPECT_EQ(row["fldLeftLane"].toInt(), r.left);
        EXPECT_EQ(row["fldRightLane"].toInt(), r.right);
        EXPECT_EQ(row["fldLanePair"].toString(), r.pair);
        EXPECT_EQ(row["fldGameScore"].toInt(), g.score);
        EXPECT_EQ(row["fldScoreType"].toString(), g.type);
        EXPECT_EQ(row["fldLaneCond"].toString(), QString("cond %1").arg(g.num));
        EXPECT_EQ(row["fldComment"].toString(), QString("note %1").arg(g.num));
        EXPECT_EQ(row["fldFrmsRecorded"].toInt(), r.frames);
        EXPECT_EQ(row["fldHHRecordID"].toString(), g.hh);
        EXPECT_EQ(row["fldBowlHand"].toString(), g.hand);
    }
}

// On the last game of a complete event, Next says so, stays on 3 of 3 and adds no row.
TEST_F(GameScreenTest, EditModeAtTheLastGameOfACompleteEventSaysSo) {
    const qint32 e = eventWithGames(3, 3);
    frmGame* f = openGame(e, EntryModes::Edit);
    f->cmdNextGame->click();
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");
    dialogs_->expectBox("Game Input", MsgAnswer::OK, "This is the last game in this record.");
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");
    EXPECT_EQ(gameCount(e), 3);
}

// With fewer games stored than declared, Next on the last stored game saves it and then offers to
// add one. No stays on game 2 with the edit stored, and Yes begins game 3 in Add with Previous
// disabled.
TEST_F(GameScreenTest, EditModeOffersToAddTheMissingGames) {
    const qint32 e = eventWithGames(3, 2);
    frmGame* f = openGame(e, EntryModes::Edit);
    f->cmdNextGame->click();
    ASSERT_EQ(f->txtGameNum->text(), "2 of 3");
    f->txtGameScore->setText("222");
    dialogs_->expectBox("Game Input", MsgAnswer::No,
                        "There are less than 3 games for this event.\nDo you want to add another "
                        "game?");
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(gameRow(e, 2)["fldGameScore"].toInt(), 222);

    dialogs_->expectBox("Game Input", MsgAnswer::Yes);
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "0");
    EXPECT_EQ(lkp.EntryMode, EntryModes::Add);
    EXPECT_FALSE(f->cmdPrevGame->isEnabled());
}

// Add mode is set from outside while a stored game is shown. Next must still update game 1 and
// move on to stored game 2, with no new row.
TEST_F(GameScreenTest, ModeSetByTheFrameScreenNeverRenumbersAStoredGame) {
    const qint32 e = eventWithGames(3, 2);
    frmGame* f = openGame(e, EntryModes::Edit);
    // The frame screen of game 1 found no frames and left add mode behind.
    lkp.EntryMode = EntryModes::Add;
    f->txtGameScore->setText("190");
    f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "152");
    EXPECT_EQ(gameCount(e), 2);
    EXPECT_EQ(gameRow(e, 1)["fldGameScore"].toInt(), 190);

    // Reset on a stored game reloads it, whatever the mode.
    f->txtGameScore->setText("5");
    dialogs_->expectBox("Reset Form", MsgAnswer::Yes);
    f->cmdReset->click();
    EXPECT_EQ(f->txtGameScore->text(), "152");
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(gameCount(e), 2);
    // Exactly one row for game 2 proves that neither Next nor Reset inserted a duplicate.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo WHERE fldGameNum = 2").toInt(), 1);
}

// Reset on a new game asks first, with No as the default button. No keeps the edits. Yes puts back
// the defaults for the same game number, without storing anything or changing the counters.
TEST_F(GameScreenTest, ResetOnANewGameBeginsTheSameGameAgain) {
    const qint32 e = eventWithGames(3, 1);
    frmGame* f = openGame(e, EntryModes::Add);
    f->cmdNextGame->click();
    ASSERT_EQ(f->txtGameNum->text(), "2 of 3");
    f->txtStartLane->setText("9");
    f->txtGameScore->setText("177");
    f->txtComment->setText("scratch");
    f->optScType[2]->click();
    f->optAltLanes[1]->click();

    dialogs_->expectBox("Reset Form", MsgAnswer::No);
    f->cmdReset->click();
    EXPECT_EQ(dialogs_->messages().back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(f->txtComment->text(), "scratch");

    dialogs_->expectBox("Reset Form", MsgAnswer::Yes,
                        "This will cancel any changes you have made to the current game."
                        "\nContinue?");
    f->mnuReset->trigger();
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(f->txtStartLane->text(), "");
    EXPECT_EQ(f->txtGameScore->text(), "0");
    EXPECT_EQ(f->txtComment->text(), "");
    EXPECT_TRUE(f->optScType[0]->isChecked());
    EXPECT_TRUE(f->optAltLanes[0]->isChecked());
    EXPECT_EQ(lkp.GamesRecorded, 2);
    EXPECT_EQ(lkp.CurrentGameNum, 2);
    EXPECT_EQ(gameCount(e), 1);

    f->txtStartLane->setText("9");
    f->cmdNextGame->click();
    // After the reset the saved score type is "P", so the option picked before the reset is not
    // stored.
    EXPECT_EQ(gameRow(e, 2)["fldScoreType"].toString(), "P");
    EXPECT_EQ(f->txtGameNum->text(), "3 of 3");
    EXPECT_EQ(gameCount(e), 2);
}

// Reset on a stored game reloads it from the table. The "L" set directly in the database shows as
// option 1, and the stored score is unchanged because the reset does not save.
TEST_F(GameScreenTest, ResetOnAStoredGameBringsBackWhatIsStored) {
    const qint32 e = eventWithGames(3, 2);
    sql("UPDATE tblGameInfo SET fldScoreType = 'L' WHERE fldGameNum = 1");
    frmGame* f = openGame(e, EntryModes::Edit);
    f->txtGameScore->setText("299");
    f->txtStartLane->setText("40");
    f->txtLaneCond->setText("changed");
    f->optScType[0]->click();
    dialogs_->expectBox("Reset Form", MsgAnswer::Yes);
    f->cmdReset->click();
    EXPECT_EQ(f->txtGameScore->text(), "151");
    EXPECT_EQ(f->txtStartLane->text(), "11");
    EXPECT_EQ(f->txtLaneCond->text(), "dry 1");
    EXPECT_EQ(f->txtComment->text(), "game 1");
    EXPECT_TRUE(f->optScType[1]->isChecked());
    EXPECT_EQ(f->txtEventName->text(), "Tuesday Mixed");
    EXPECT_EQ(gameRow(e, 1)["fldGameScore"].toInt(), 151);
}

// The alternate-lanes choice is read from the first two frames. Different lanes give Yes, equal
// lanes give No, and one frame or none gives Yes. The number of frames read becomes FrmsRecorded.
TEST_F(GameScreenTest, AlternateLanesFollowTheFirstTwoFrames) {
    struct Case {
        const char* type;
        QList<int> lanes;
        bool altLanes;
        int frames;
    };
    const Case cases[] = {{"P", {7, 8, 7}, true, 3},
                          {"P", {7, 7}, false, 2},
                          {"L", {8, 8, 8}, false, 3},
                          {"P", {7}, true, 1},
                          {"L", {}, true, 0}};
    for (const Case& c : cases) {
        const qint32 e = eventWithGames(1, 1);
        sql("UPDATE tblGameInfo SET fldScoreType = ? WHERE fldSessionNum = ?", {c.type, e});
        for (int i = 0; i < c.lanes.size(); ++i) {
            const qint32 k = addFrame(e, 1, i + 1);
            sql("UPDATE tblFrameInfo SET fldLaneBowled = ? WHERE fldFrameKey = ?", {c.lanes[i], k});
        }
        // lkp.AltLanes starts opposite to the expected value, so the check proves that loading the
        // game sets it.
        lkp.AltLanes = !c.altLanes;
        frmGame* f = openGame(e, EntryModes::Edit);
        EXPECT_EQ(lkp.AltLanes, c.altLanes);
        EXPECT_EQ(f->optAltLanes[0]->isChecked(), c.altLanes);
        EXPECT_EQ(f->optAltLanes[1]->isChecked(), !c.altLanes);
        EXPECT_EQ(f->record.FrmsRecorded, c.frames);
        // The count taken at load is what the next save stores.
        dialogs_->expectBox("Game Input");
        f->cmdNextGame->click();
        EXPECT_EQ(gameRow(e, 1)["fldFrmsRecorded"].toInt(), c.frames);
        Screens::unloadAll();
        processEvents();
    }
}

// The stored codes "N", lowercase "p" and null all show as score only. Such a game reads no frames
// even when two are stored, and saving it writes "N".
TEST_F(GameScreenTest, ScoreOnlyGameReadsNoFramesAndOtherCodesShowAsScoreOnly) {
    for (const QVariant& code : {QVariant("N"), QVariant("p"), QVariant()}) {
        const qint32 e = eventWithGames(1, 1);
        sql("UPDATE tblGameInfo SET fldScoreType = ? WHERE fldSessionNum = ?", {code, e});
        addFrame(e, 1, 1);
        addFrame(e, 1, 2);
        frmGame* f = openGame(e, EntryModes::Edit);
        EXPECT_TRUE(f->optScType[2]->isChecked());
        EXPECT_EQ(f->record.FrmsRecorded, 0);
        dialogs_->expectBox("Game Input");
        f->cmdNextGame->click();
        EXPECT_EQ(gameRow(e, 1)["fldScoreType"].toString(), "N");
        Screens::unloadAll();
        processEvents();
    }
}

// Four stored games against three declared are all shown, the last as "4 of 3". Answering No to
// the question closes the screen back to the main menu, and no game is added.
TEST_F(GameScreenTest, MoreGamesThanDeclaredAreShownAndNoneIsAdded) {
    const qint32 e = eventWithGames(3, 4);
    frmGame* f = openGame(e, EntryModes::Add);
    for (int i = 0; i < 3; ++i)
        f->cmdNextGame->click();
    EXPECT_EQ(f->txtGameNum->text(), "4 of 3");
    dialogs_->expectBox("Game Information", MsgAnswer::No, "All games for this event");
    f->cmdNextGame->click();
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
    EXPECT_EQ(gameCount(e), 4);
    EXPECT_EQ(Screens::top()->screenName(), "frmMain");
    EXPECT_TRUE(Screens::top()->isVisible());
}

// An event that declares zero games shows an information box as the screen opens. It goes straight
// back to the main menu without staying loaded.
TEST_F(GameScreenTest, EventThatDeclaresNoGamesGoesBackAtOnce) {
    const qint32 e = eventWithGames(0, 0);
    dialogs_->expectBox("Game Information", MsgAnswer::OK, "This event declares no games.");
    openGame(e, EntryModes::Add);
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Information);
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
    EXPECT_EQ(gameCount(e), 0);
}

// The score box is found by its object name, as another screen would find it. Going back to the
// previous screen stores that score before closing.
TEST_F(GameScreenTest, ScoreWrittenByAnotherScreenIsStoredAtTheNextSave) {
    const qint32 e = eventWithGames(3, 1);
    openGame(e, EntryModes::Edit);
    auto* score = Screens::find("frmGame")->findChild<QLineEdit*>(QStringLiteral("txtGameScore"));
    ASSERT_NE(score, nullptr);
    score->setText("245");
    dialogs_->expectBox("Previous Screen", MsgAnswer::Yes, "Return to the previous screen?");
    Screens::find<frmGame>("frmGame")->cmdPrevious->click();
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::None);
    EXPECT_EQ(gameRow(e, 1)["fldGameScore"].toInt(), 245);
    EXPECT_FALSE(Screens::isLoaded("frmGame"));
    EXPECT_TRUE(Screens::find("frmMain")->isVisible());
}

// Update Frames answered No stores nothing and opens no frame screen. Yes, through the menu,
// stores the game (15 gives "15-16"), hides the game screen and leaves frmFrame on top.
TEST_F(GameScreenTest, UpdateFramesStoresTheGameThenHandsOverToTheFrameScreen) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("15");
    dialogs_->expectBox("Update Frames", MsgAnswer::No, "Update frames for this game?");
    f->cmdUpdFrame->click();
    EXPECT_EQ(gameCount(e), 0);
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    dialogs_->expectBox("Update Frames", MsgAnswer::Yes);
    f->mnuUpdFrame->trigger();
    EXPECT_EQ(gameRow(e, 1)["fldLanePair"].toString(), "15-16");
    EXPECT_TRUE(lkp.AltLanes);
    EXPECT_EQ(lkp.CurrentGameNum, 1);
    EXPECT_FALSE(f->isVisible());
    ASSERT_NE(Screens::top(), nullptr);
    EXPECT_EQ(Screens::top()->screenName(), "frmFrame");
}

// Exit asks with the first button as default. No leaves the program running with nothing stored.
// Yes stores the game first, and start lane 4 gives "3-4".
TEST_F(GameScreenTest, ExitAsksItsOwnQuestionAndStoresTheGame) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("4");
    dialogs_->expectBox("Exit Application", MsgAnswer::No, "Exit Lanekeep?");
    f->cmdExit->click();
    EXPECT_EQ(dialogs_->messages().back().defaultButton, MsgDefault::First);
    EXPECT_EQ(dialogs_->messages().back().icon, MsgIcon::Question);
    EXPECT_FALSE(dialogs_->programEnded());
    EXPECT_EQ(gameCount(e), 0);
    dialogs_->expectBox("Exit Application", MsgAnswer::Yes);
    f->mnuExit->trigger();
    EXPECT_TRUE(dialogs_->programEnded());
    EXPECT_EQ(gameRow(e, 1)["fldLanePair"].toString(), "3-4");
}

// Checks menu captions with their access keys, the full tab order, and that each input label is
// the buddy of its box.
TEST_F(GameScreenTest, MenusTabOrderAndAccessKeysAreTheScreensOwn) {
    frmGame* f = openGame(eventWithGames(3, 0), EntryModes::Add);
    EXPECT_EQ(captionsOf(f->menuBar()->actions()),
              (QStringList{"mnuFile=&File", "mnuCommands=&Commands", "mnuGameHelp=&Help"}));
    EXPECT_EQ(captionsOf(f->mnuFile->actions()), QStringList{"mnuExit=E&xit"});
    EXPECT_EQ(captionsOf(f->mnuCommands->actions()),
              (QStringList{"mnuNextGame=N&ext Game", "mnuPrevGame=P&revious Game",
                           "mnuUpdFrame=U&pdate Frames", "mnuReset=Reset &Form",
                           "mnuPrevious=&Previous Screen", "mnuMain=Return to &Main"}));
    EXPECT_EQ(captionsOf(f->mnuGameHelp->actions()),
              (QStringList{"mnuLKPHelp=Lanekeep Help", "mnuAbout=&About"}));

    const QList<QWidget*> tabs = {
        f->txtStartLane, f->txtGameScore, f->txtLaneCond,    f->txtComment,
        f->optScType[0], f->optScType[1], f->optScType[2],   f->cmdNextGame,
        f->cmdPrevGame,  f->cmdUpdFrame,  f->cmdReset,       f->cmdPrevious,
        f->cmdMain,      f->cmdExit,      f->optAltLanes[0], f->optAltLanes[1]};
    // Each widget's next tab stop must be the following entry in the list, ending at the
    // alternate-lanes options.
    for (int i = 0; i + 1 < tabs.size(); ++i)
        EXPECT_EQ(nextTabStop(tabs[i]), tabs[i + 1]) << qPrintable(tabs[i]->objectName());
    // The event's boxes are only read; the focus never stops in them on its way round.
    for (QWidget* w : {f->txtEventName, f->txtDateBowled, f->txtGameNum})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << qPrintable(w->objectName());
    EXPECT_EQ(f->lblLanePair->buddy(), f->txtStartLane);
    EXPECT_EQ(f->lblGameScore->buddy(), f->txtGameScore);
    EXPECT_EQ(f->lblLaneCond->buddy(), f->txtLaneCond);
    EXPECT_EQ(f->lblComment->buddy(), f->txtComment);
}

// The help item opens topic 0 and carries the F1 shortcut. About opens frmAbout while the game
// screen stays visible.
TEST_F(GameScreenTest, HelpAndAboutItems) {
    frmGame* f = openGame(eventWithGames(3, 0), EntryModes::Add);
    f->mnuLKPHelp->trigger();
    EXPECT_EQ(dialogs_->helpTopics(), std::vector<int>{0});
    EXPECT_EQ(f->mnuLKPHelp->shortcut(), QKeySequence(Qt::Key_F1));
    f->mnuAbout->trigger();
    ASSERT_NE(Screens::find("frmAbout"), nullptr);
    EXPECT_TRUE(Screens::find("frmAbout")->isVisible());
    EXPECT_TRUE(f->isVisible());
}

// Returning to main stores the game and leaves frmMain as the only screen. Events are processed
// first, so the closed screens are gone before the stack is read.
TEST_F(GameScreenTest, ReturnToMainStoresTheGameAndShowsAFreshMainMenu) {
    const qint32 e = eventWithGames(3, 0);
    frmGame* f = openGame(e, EntryModes::Add);
    f->txtStartLane->setText("6");
    dialogs_->expectBox("Return to Main", MsgAnswer::Yes, "Return to main menu?");
    f->cmdMain->click();
    processEvents();
    EXPECT_EQ(gameRow(e, 1)["fldStartLane"].toInt(), 6);
    EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
}

}  // namespace

namespace {

// Stands in for the frame screen: accepts a computed score into the game screen's score box,
// leaves edit mode behind as the frame screen does for a game with frames, and goes back.
class AcceptingFrameScreen : public Screen {
public:
    // Registered under the frame screen's name, so that Update Frames loads this class.
    AcceptingFrameScreen() : Screen(QStringLiteral("frmFrame")) {}
    // Records what it saw on load, then writes 256 into the game screen's score box and sets Edit
    // mode. It then returns, as the real frame screen would.
    void Form_Load() override {
        seenSession = lkp.CurrentSessionNum;
        seenGame = lkp.CurrentGameNum;
        // Checked on load, this shows whether the game screen was hidden before the frame screen
        // took over.
        gameHidden = !Screens::find("frmGame")->isVisible();
        Screens::find("frmGame")
            ->findChild<QLineEdit*>(QStringLiteral("txtGameScore"))
            ->setText(QStringLiteral("256"));
        lkp.EntryMode = EntryModes::Edit;
        Return_To_Previous_Form();
    }
    static inline qint32 seenSession = 0;
    static inline qint16 seenGame = 0;
    static inline bool gameHidden = false;
};

class GameWithFrameScreenTest : public GameScreenTest {};

TEST_F(GameWithFrameScreenTest, UpdateFramesHandsTheStoredGameToTheFrameScreen) {
    Screens::registerScreen(QStringLiteral("frmFrame"), [] { return new AcceptingFrameScreen; });
    const qint32 e = eventWithGames(3, 1);
    frmGame* f = openGame(e, EntryModes::Add);
    f->cmdNextGame->click();  // begins game 2
    f->txtStartLane->setText("31");
    dialogs_->expectBox("Update Frames", MsgAnswer::Yes);
    f->cmdUpdFrame->click();
    processEvents();
    EXPECT_EQ(AcceptingFrameScreen::seenSession, e);
    EXPECT_EQ(AcceptingFrameScreen::seenGame, 2);
    EXPECT_TRUE(AcceptingFrameScreen::gameHidden);
    EXPECT_EQ(gameRow(e, 2)["fldLanePair"].toString(), "31-32");

    // Back on the game screen as it was, with the accepted score, in the mode left behind.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtGameNum->text(), "2 of 3");
    EXPECT_EQ(f->txtGameScore->text(), "256");
    // The accepted score sits only in the box, and the stored row keeps 0 until the next save.
    EXPECT_EQ(gameRow(e, 2)["fldGameScore"].toInt(), 0);
    dialogs_->expectBox("Game Input", MsgAnswer::No, "There are less than 3 games");
    f->cmdNextGame->click();
    EXPECT_EQ(gameRow(e, 2)["fldGameScore"].toInt(), 256);
    EXPECT_EQ(gameCount(e), 2);
}

}  // namespace
