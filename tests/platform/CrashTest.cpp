// A crash in the middle of storing rows loses none that were committed and leaves a sound file.
#include <sys/types.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <csignal>

#include "LanekeepTest.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace {

class CrashTest : public LanekeepTest {};

TEST_F(CrashTest, KilledWriterLeavesASoundFileWithEveryCommittedRow) {
    const QString file = dataFile("crash.sqlite");
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(LANEKEEP_CRASH_WRITER), {file, QStringLiteral("10000000")});
    ASSERT_TRUE(child.waitForStarted(10000));

    // Let it commit a good many rows, then kill it without warning in the middle of its work.
    QByteArray reported;
    QElapsedTimer clock;
    clock.start();
    while (reported.count('\n') < 2000 && clock.elapsed() < 60000) {
        child.waitForReadyRead(1000);
        reported += child.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(10000));
    reported += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(child.readAllStandardError().isEmpty());

    // Only whole lines were reported after their commit; a cut last line proves nothing.
    QList<QByteArray> lines = reported.split('\n');
    lines.removeLast();
    ASSERT_GE(lines.size(), 2000);

    Database::open(file);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");

    QSet<int> stored;
    Statement q(QStringLiteral("SELECT fldFrameKey FROM tblFrameInfo"));
    while (q.step())
        stored.insert(q.columnInt(0));
    int missing = 0;
    for (const QByteArray& line : lines)
        if (!stored.contains(line.toInt()))
            ++missing;
    EXPECT_EQ(missing, 0) << "of " << lines.size() << " committed rows";
    EXPECT_GE(stored.size(), lines.size());
}

}  // namespace
