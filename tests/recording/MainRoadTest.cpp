// The program's main road: an event, its first game and that game's ten frames entered ball by
// ball through the real screens, the computed score accepted and stored with the game.
#include "FrameScreenSupport.h"
#include "RecordingTestSupport.h"
#include "recording/frmEvent.h"
#include "recording/frmGame.h"
#include "shell/frmMain.h"

namespace {

// The fixture provides frame(), play() and dialogs_, which the tests use to reach the frame
// screen, replay answers and answer message boxes.
class MainRoadTest : public FrameScreenTest {};

// One frame of the road: the answers in the PinfallScript format, then the stored first, second
// and fill results (the pins left standing, or X and /) and the line-score marks.
struct RoadFrame {
    const char* answers;
    const char* first;
    const char* second;
    const char* fill;
    const char* marks;
};

// These frames score 173: 20, 37, 46, 75, 95, 105, 113, 133, 153, 173. For example, frame 7 leaves
// all ten pins standing on the first ball (0) and 1-2 on the second (8), which gives "08" and adds
// 8.
const RoadFrame Road[] = {
    {"Y1", "X", "", "", "X"},
    {"N1:4,7,10 Y2", "4-7-10", "/", "", "7/"},
    {"N1:2,4,5 N2:4", "2-4-5", "4", "", "72"},  // an open frame
    {"Y1", "X", "", "", "X"},
    {"Y1", "X", "", "", "X"},
    {"N1:10 Y2", "10", "/", "", "9/"},
    {"N1:1,2,3,4,5,6,7,8,9,10 N2:1,2", "1-2-3-4-5-6-7-8-9-10", "1-2", "", "08"},
    {"Y1", "X", "", "", "X"},
    {"N1:7 Y2", "7", "/", "", "9/"},
    {"Y1 N2:7,10 Y3", "X", "7-10", "/", "X8/"},  // a tenth frame with its fill ball
};

// Each screen's confirmation box is queued on dialogs_ with its answer before the click that
// raises it. The test follows the road from menu to event to game to frames and back, then checks
// the stored rows.
TEST_F(MainRoadTest, AGameEnteredBallByBallIsScoredAndStoredWithItsEvent) {
    auto* menu = Screens::load<frmMain>("frmMain");
    // Edit is set first so that the following check shows the add command itself switching the
    // entry mode to Add.
    lkp.EntryMode = EntryModes::Edit;
    menu->mnuAddFromForm->trigger();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(lkp.EntryMode, EntryModes::Add);
    auto* event = Screens::find<frmEvent>("frmEvent");
    ASSERT_NE(event, nullptr);
    event->txtEvent->setText("Tuesday Mixed");
    event->txtDateBowled->setText("3/14/2006");
    event->txtCenter->setText("Sunset Lanes");
    event->txtLoc->setText("Springfield");
    event->txtNumGames->setText("3");
    dialogs_->expectBox("Update Games", MsgAnswer::Yes);
    event->cmdUpdGames->click();
    // The new event's session key is current only after the event has been saved by Update Games;
    // every later row lookup uses it.
    const qint32 key = lkp.CurrentSessionNum;
    ASSERT_GT(key, 0);

    auto* game = Screens::find<frmGame>("frmGame");
    ASSERT_NE(game, nullptr);
    // The game counter shows "1 of 3" because the event was given three games.
    EXPECT_EQ(game->txtGameNum->text(), "1 of 3");
    game->txtStartLane->setText("7");
    // The recorded 150 differs on purpose from the computed 173, so that the Score Mismatch box
    // appears after the tenth frame.
    game->txtGameScore->setText("150");
    // With alternating lanes, starting on lane 7 gives the pair "7-8", and the frames switch
    // between 7 and 8, which the lane checks below rely on.
    ASSERT_TRUE(lkp.AltLanes);
    dialogs_->expectBox("Update Frames", MsgAnswer::Yes);
    game->cmdUpdFrame->click();
    EXPECT_FALSE(game->isVisible());

    frmFrame* f = frame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(lkp.EntryMode, EntryModes::Add);
    EXPECT_EQ(f->txtEventName->text(), "Tuesday Mixed");
    EXPECT_EQ(f->txtLanePair->text(), "7-8");
    QStringList lanes;
    for (int n = 1; n <= 10; ++n) {
        // FrameNum advances by one with each Next Frame click, so the loop index must stay in step
        // with it.
        ASSERT_EQ(f->FrameNum, n);
        lanes << f->txtLaneNum->text();
        play(f, Road[n - 1].answers);
        EXPECT_EQ(f->txtCount[n]->text().toStdString(), Road[n - 1].marks) << "frame " << n;
        // Only the tenth Next Frame raises boxes: the all-frames notice, then the mismatch
        // question; answering Yes accepts 173.
        if (n == 10)
            dialogs_->expectBox("All Frames Added", MsgAnswer::OK)
                .expectBox("Score Mismatch", MsgAnswer::Yes,
                           "a score of 173 was calculated. This differs from the score of 150 "
                           "that was recorded.");
        f->cmdNextFrame->click();
    }
    EXPECT_EQ(lanes, QStringList({"7", "8", "7", "8", "7", "8", "7", "8", "7", "8"}));
    processEvents();

    // Back on the game screen, as it was, with the accepted score.
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->txtGameScore->text(), "173");
    EXPECT_EQ(game->txtStartLane->text(), "7");
    // Accepting the score changes only the screen, so the stored game still reads 150 here.
    EXPECT_EQ(gameRow(key, 1)["fldGameScore"].toInt(), 150);  // stored at the next save only
    dialogs_->expectBox("Previous Screen", MsgAnswer::Yes);
    game->cmdPrevious->click();
    processEvents();
    EXPECT_TRUE(event->isVisible());

    // The event's next save recomputes its series from its games.
    dialogs_->expectBox("Save Event", MsgAnswer::Yes).expectBox("Add New Event", MsgAnswer::No);
    event->cmdNextEvent->click();

    const QVariantMap e = eventRow(key);
    EXPECT_EQ(e["fldEventName"].toString(), "Tuesday Mixed");
    EXPECT_EQ(e["fldDateBowled"].toDate(), QDate(2006, 3, 14));
    EXPECT_EQ(e["fldEventType"].toString(), "LEAGUE");
    EXPECT_EQ(e["fldCenterName"].toString(), "Sunset Lanes");
    EXPECT_EQ(e["fldCenterLoc"].toString(), "Springfield");
    EXPECT_EQ(e["fldNumGames"].toInt(), 3);
    EXPECT_EQ(e["fldGmsRecorded"].toInt(), 1);
    // One game recorded at 173 gives a series total of 173 and an average of 173.0.
    EXPECT_EQ(e["fldSeriesTot"].toInt(), 173);
    EXPECT_DOUBLE_EQ(e["fldSeriesAvg"].toDouble(), 173.0);
    EXPECT_EQ(e["fldHHRecordID"].toString(), "NONE");

    const QVariantMap g = gameRow(key, 1);
    EXPECT_GT(g["fldGameKey"].toInt(), 0);
    EXPECT_EQ(g["fldSessionNum"].toInt(), key);
    EXPECT_EQ(g["fldStartLane"].toInt(), 7);
    EXPECT_EQ(g["fldLeftLane"].toInt(), 7);
    EXPECT_EQ(g["fldRightLane"].toInt(), 8);
    EXPECT_EQ(g["fldLanePair"].toString(), "7-8");
    EXPECT_EQ(g["fldGameScore"].toInt(), 173);
    EXPECT_EQ(g["fldScoreType"].toString(), "P");
    EXPECT_EQ(g["fldLaneCond"].toString(), "");
    EXPECT_EQ(g["fldComment"].toString(), "");
    EXPECT_EQ(g["fldFrmsRecorded"].toInt(), 0);  // counted when the game is next loaded
    EXPECT_EQ(g["fldHHRecordID"].toString(), "NONE");
    EXPECT_EQ(g["fldBowlHand"].toString(), "N");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo").toInt(), 1);

    Recordset frames("SELECT * FROM tblFrameInfo ORDER BY fldFrameNum");
    ASSERT_EQ(frames.recordCount(), 10);
    QSet<int> keys;
    for (int n = 1; n <= 10; ++n, frames.moveNext()) {
        SCOPED_TRACE(n);
        const RoadFrame& r = Road[n - 1];
        keys.insert(frames.field("fldFrameKey").toInt());
        EXPECT_EQ(frames.field("fldSessionNum").toInt(), key);
        EXPECT_EQ(frames.field("fldGameNum").toInt(), 1);
        EXPECT_EQ(frames.field("fldFrameNum").toInt(), n);
        // Odd frames were bowled on lane 7 and even frames on lane 8.
        EXPECT_EQ(frames.field("fldLaneBowled").toInt(), n % 2 ? 7 : 8);
        EXPECT_EQ(frames.field("fldBallUsed").toString(), "");
        EXPECT_EQ(frames.field("fldFootPos").toString(), "");
        EXPECT_EQ(frames.field("fldLaneTgt").toString(), "");
        EXPECT_EQ(frames.field("fldFirstBallRes").toString().toStdString(), r.first);
        EXPECT_EQ(frames.field("fldSecondBallRes").toString().toStdString(), r.second);
        EXPECT_EQ(frames.field("fldFillBallRes").toString().toStdString(), r.fill);
        EXPECT_EQ(frames.field("fldLineScore").toString().toStdString(), r.marks);
        EXPECT_EQ(frames.field("fldComment").toString(), "");
        // An empty comment is stored as an empty string, not as NULL.
        EXPECT_FALSE(frames.field("fldComment").isNull());
        EXPECT_EQ(frames.field("fldHHRecordID").toString(), "NONE");
    }
    // Ten distinct keys show that each frame got its own row.
    EXPECT_EQ(keys.size(), 10);
}

// Leaving the frames of a stored perfect game in Edit mode returns to the game screen still
// holding its unsaved comment and its score of 300.
TEST_F(MainRoadTest, ReturningFromStoredFramesShowsTheGameScreenAsItWas) {
    addGameOnLanes7And8("P", 300);
    for (int n = 1; n <= 9; ++n)
        storeFrame(n, n % 2 ? 7 : 8, "X", "", "", "X");
    storeFrame(10, 8, "X", "X", "X", "XXX");
    sql("UPDATE tblEventInfo SET fldNumGames = 1, fldGmsRecorded = 1");
    Screens::load("frmMain");
    lkp.CurrentSessionNum = event_;
    lkp.EntryMode = EntryModes::Edit;
    auto* event = Screens::load<frmEvent>("frmEvent");
    ASSERT_NE(event, nullptr);
    dialogs_->expectBox("Update Games", MsgAnswer::Yes);
    event->cmdUpdGames->click();
    auto* game = Screens::find<frmGame>("frmGame");
    ASSERT_NE(game, nullptr);
    game->txtComment->setPlainText("kept while framing");
    dialogs_->expectBox("Update Frames", MsgAnswer::Yes);
    game->cmdUpdFrame->click();
    frmFrame* f = frame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lkp.EntryMode, EntryModes::Edit);
    f->cmdPrevious->click();
    processEvents();
    EXPECT_FALSE(Screens::isLoaded("frmFrame"));
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->txtComment->toPlainText(), "kept while framing");
    EXPECT_EQ(game->txtGameScore->text(), "300");
    EXPECT_EQ(eventRow(event_)["fldSeriesTot"].toInt(), 300);
}

}  // namespace
