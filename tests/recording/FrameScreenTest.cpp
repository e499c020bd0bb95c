#include <QApplication>

#include "FrameScreenSupport.h"

namespace {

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

}  // namespace
