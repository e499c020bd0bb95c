// Frames saved one by one by a program whose disk fills: the save that meets the full disk says
// so, and once room is freed the next save of the same session reaches the file, as another
// connection finds after the program has ended.
#include <QDir>
#include <QRegularExpression>

#include "KilledRun.h"
#include "LanekeepTest.h"
#include "SmallDisk.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

class FrameFullDiskTest : public LanekeepTest {};

TEST_F(FrameFullDiskTest, TheSaveAfterAFullDiskReachesTheFileWithEverySaveBeforeIt) {
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no file system can be mounted here (root only)";
    const QString folder = QDir(disk.path()).filePath(QStringLiteral("data"));
    int sessions = 0;  // that met the full disk and saved again
    for (qint64 room = 4096; room <= 64 * 1024; room += 4096) {
        SCOPED_TRACE(QStringLiteral("room for %1 bytes").arg(room).toStdString());
        Database::close();
        disk.clear();
        DataFolder::setOverride(folder);
        QDir().mkpath(folder);
        const QString file = DataFolder::file(QString::fromLatin1(DataFolder::DatabaseFileName));
        Database::open(file);
        const qint64 event = Database::execute(
            QStringLiteral("INSERT INTO tblEventInfo (fldEventName, fldNumGames) VALUES (?, 1)"),
            {QStringLiteral("League")});
        Database::execute(QStringLiteral("INSERT INTO tblGameInfo (fldSessionNum, fldGameNum) "
                                         "VALUES (?, 1)"),
                          {event});
        Database::close();
        disk.leaveRoom(room);

        QStringList said;
        QString full;  // the frame whose save met the full disk
        {
            KilledRun child(
                QStringLiteral(LANEKEEP_KILLED_RUN),
                {QStringLiteral("frames"), folder, disk.filler(), QString::number(event)});
            ASSERT_TRUE(child.finish("done")) << child.errors().constData();
            const QRegularExpression stored(QStringLiteral("^stored (\\d+)$"),
                                            QRegularExpression::MultilineOption);
            for (auto m = stored.globalMatch(QString::fromUtf8(child.output())); m.hasNext();)
                said << m.next().captured(1);
            const auto failed = QRegularExpression(QStringLiteral("^failed (\\d+)$"),
                                                   QRegularExpression::MultilineOption)
                                    .match(QString::fromUtf8(child.output()));
            full = failed.captured(1);
        }
        QFile::remove(disk.filler());
        Database::open(file);
        QStringList found;
        Statement frames(QStringLiteral("SELECT fldFrameNum FROM tblFrameInfo ORDER BY 1"));
        while (frames.step())
            found << QString::number(frames.columnInt64(0));
        EXPECT_EQ(found, said);
        // The frame saved again once there was room is stored.
        if (!full.isEmpty()) {
            EXPECT_EQ(said.value(said.size() - 1), full);
            ++sessions;
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(sessions, 0);
    Database::close();
}

}  // namespace
