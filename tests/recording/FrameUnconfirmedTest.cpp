// A frame saved on a disk that keeps failing every sync of the database and its log: the save's
// box says that the disk did not confirm it, never that nothing was stored, and the frame stays
// on the screen's side to be saved again once the disk works.
#include "FailingSyncs.h"
#include "LanekeepTest.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/ErrorHandling.h"
#include "recording/FrameRecords.h"

namespace {

class FrameUnconfirmedTest : public LanekeepTest {};

TEST_F(FrameUnconfirmedTest, AFrameSaveTheDiskDoesNotConfirmSaysItMayBeStoredOrNot) {
    const qint32 event = addEvent("League", QDate(2006, 1, 10));
    addGame(event, 1);
    Database::close();
    FailingSyncs disk(false);
    Database::open(dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)));
    addFrame(event, 1, 1, "X", "", "X");
    disk.setFailing(true);

    FrameRecords records;
    FrameRow row;
    row.sessionNum = event;
    row.gameNum = 1;
    row.frameNum = 2;
    row.firstBallRes = QStringLiteral("X");
    row.lineScore = QStringLiteral("X");
    records.openFrames(event, 1);
    records.beginFrame();
    dialogs_->expectBox(QStringLiteral("Database Error"), MsgAnswer::OK,
                        QStringLiteral("Error: disk I/O error. The disk did not confirm the save: "
                                       "it may be stored or not.\n"));
    {
        ErrorScope err(QStringLiteral("Frame Information, Save_Frame."));
        EXPECT_FALSE(records.storeFrame(row, err));
    }
    EXPECT_EQ(dialogs_->pending(), 0);

    // Saved again once the disk works, the frame is stored once.
    disk.setFailing(false);
    {
        ErrorScope err(QStringLiteral("Frame Information, Save_Frame."));
        EXPECT_TRUE(records.storeFrame(row, err));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo WHERE fldFrameNum = 2"), 1);
}

}  // namespace
