// Deleting an event is all or nothing: killed at any point, the deletion leaves the event with
// every game and frame, or none of them.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <random>

#include "KilledRun.h"
#include "LanekeepTest.h"
#include "ReportFixture.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"

namespace {

constexpr int Games = 1500;

class EventDeleteKillTest : public LanekeepTest {
protected:
    // A data folder of its own holding a copy of the database `file`.
    QString folderWith(const QString& name, const QString& file) const {
        const QString folder = QDir(dataDir_.path()).filePath(name);
        QDir().mkpath(folder);
        QFile::copy(file, QDir(folder).filePath(QString::fromLatin1(DataFolder::DatabaseFileName)));
        return folder;
    }
    static KilledRun deletion(const QString& folder, qint32 key) {
        return KilledRun(QStringLiteral(LANEKEEP_KILLED_RUN),
                         {QStringLiteral("delete"), folder, QString::number(key)});
    }
    // The event's own row, games and frames, as "rows|games|frames".
    QString whatIsLeft(qint32 key) {
        return QStringLiteral("%1|%2|%3")
            .arg(scalar("SELECT COUNT(*) FROM tblEventInfo WHERE fldSessionNum = ?", {key}).toInt())
            .arg(scalar("SELECT COUNT(*) FROM tblGameInfo WHERE fldSessionNum = ?", {key}).toInt())
            .arg(
                scalar("SELECT COUNT(*) FROM tblFrameInfo WHERE fldSessionNum = ?", {key}).toInt());
    }
};

TEST_F(EventDeleteKillTest, ADeletionKilledAtAnyPointLeavesTheEventWholeOrGone) {
    // One large event, and a small one beside it that no deletion touches.
    ReportFixture::fillSeason(1, Games, 7);
    const qint32 key = scalar("SELECT MAX(fldSessionNum) FROM tblEventInfo").toInt();
    const qint32 beside = addEvent("Beside it", QDate(2006, 1, 3));
    addGame(beside, 1, 180, "P");
    addFrame(beside, 1, 1, "X", "", "X");
    const QString whole = QStringLiteral("1|%1|%2").arg(Games).arg(Games * 10);
    ASSERT_EQ(whatIsLeft(key), whole);
    const QString file = Database::path();
    Database::close();

    // How long a whole deletion takes here.
    qint64 length = 0;
    {
        const QString folder = folderWith(QStringLiteral("uncut"), file);
        KilledRun child = deletion(folder, key);
        ASSERT_TRUE(child.waitFor("started")) << child.errors().constData();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(child.finish("done")) << child.errors().constData();
        length = clock.elapsed();
        Database::open(QDir(folder).filePath(QString::fromLatin1(DataFolder::DatabaseFileName)));
        EXPECT_EQ(whatIsLeft(key), "0|0|0");
        Database::close();
    }

    // Killed once in each fifth of a deletion, at a point drawn at random.
    std::mt19937 random(20060314);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    constexpr int Kills = 5;
    for (int i = 0; i < Kills; ++i) {
        const int after = int(length * (i + within(random)) / Kills);
        SCOPED_TRACE(QStringLiteral("killed %1 ms into a deletion of %2 ms")
                         .arg(after)
                         .arg(length)
                         .toStdString());
        const QString folder = folderWith(QStringLiteral("killed%1").arg(i), file);
        {
            KilledRun child = deletion(folder, key);
            ASSERT_TRUE(child.waitFor("started")) << child.errors().constData();
            child.killAfter(after);
        }
        Database::open(QDir(folder).filePath(QString::fromLatin1(DataFolder::DatabaseFileName)));
        const QString left = whatIsLeft(key);
        EXPECT_TRUE(left == whole || left == "0|0|0") << qPrintable(left);
        EXPECT_EQ(whatIsLeft(beside), "1|1|1");
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        Database::close();
    }
}

}  // namespace
