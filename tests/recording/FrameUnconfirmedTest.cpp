// A frame saved on a disk that keeps failing every sync of the database and its log: the save's
// box says that the disk did not confirm it, never that nothing was stored, and the frame stays
// on the screen's side to be saved again once the disk works.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "FailingSyncs.h"
#include "KilledRun.h"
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

// The folder that holds the database and its log cannot be synced (the child traced on that
// folder alone), which the engine does not check of its own: each save stores nothing, for
// certain, and says why, and saved again it is still not stored twice.
TEST_F(FrameUnconfirmedTest, AFrameSaveWhoseDatabaseFolderCannotBeSyncedStoresNothing) {
    if (QProcess::execute(
            QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "strace cannot trace a child here";
    const qint32 event = addEvent("League", QDate(2006, 1, 10));
    addGame(event, 1);
    Database::close();
    const QString file = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    const QString folder = QFileInfo(file).absolutePath();
    {
        KilledRun child(
            QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
             QStringLiteral("-P"), folder, QStringLiteral("-e"),
             QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-e"),
             QStringLiteral("inject=fsync,fdatasync:error=EIO"),
             QStringLiteral(LANEKEEP_KILLED_RUN), QStringLiteral("frames"), folder,
             QDir(folder).filePath(QStringLiteral("no-filler")), QString::number(event)});
        EXPECT_TRUE(child.finish("done")) << child.errors().constData();
        EXPECT_EQ(child.output(), "started\nfailed 1\nfailed 1\ndone\n");
        EXPECT_EQ(child.errors().count("that holds the database could not be synced "
                                       "(Input/output error): nothing was stored."),
                  2)
            << child.errors().constData();
    }
    Database::open(file);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo"), 0);
}

}  // namespace
