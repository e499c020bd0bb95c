// The previous-instance test: a live holder keeps the lock, a dead one's lock is taken over, and
// a lock that cannot be taken for another reason says so.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Unprivileged.h"
#include "platform/InstanceLock.h"

namespace {

TEST(InstanceLock, ASecondInstanceIsRefusedWhileTheFirstRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lanekeep.lock");
    InstanceLock first(path);
    ASSERT_TRUE(first.acquire());
    InstanceLock second(path);
    EXPECT_FALSE(second.acquire());
}

// The lock file is never removed, so that no copy can hold a removed file while another makes a
// new one: given up, it stays empty and is taken again.
TEST(InstanceLock, ALockGivenUpStaysEmptyAndIsTakenAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lanekeep.lock");
    {
        InstanceLock first(path);
        ASSERT_TRUE(first.acquire());
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_TRUE(held.readAll().startsWith(
            QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
    }
    EXPECT_EQ(QFileInfo(path).size(), 0);
    InstanceLock next(path);
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.failure().isEmpty());
}

// A lock file left by another user, which this one may not write, still keeps a second copy
// out, without a word.
TEST(InstanceLock, ALockFileOfAnotherUserIsTakenAndHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    const QString path = dir.filePath("lanekeep.lock");
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6444)));
    Unprivileged user;
    InstanceLock first(path);
    EXPECT_TRUE(first.acquire());
    EXPECT_TRUE(first.failure().isEmpty()) << qPrintable(first.failure());
    InstanceLock second(path);
    EXPECT_FALSE(second.acquire());
}

TEST(InstanceLock, ALockLeftByACrashedInstanceDoesNotStayStuck) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lanekeep.lock");
    // A process that has ended, standing for an instance that crashed holding the lock.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() +
               "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    InstanceLock next(path);
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.failure().isEmpty());
}

// A lock that cannot be taken although nothing runs never keeps the user out: it says why.
TEST(InstanceLock, ALockThatIsAFolderIsNamedAndDoesNotKeepTheUserOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lanekeep.lock");
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    InstanceLock lock(path);
    EXPECT_TRUE(lock.acquire());
    EXPECT_TRUE(lock.failure().contains("folder"));
    EXPECT_EQ(lock.path(), path);
}

TEST(InstanceLock, ALockFileHoldingNoLockIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lanekeep.lock");
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a lock\n");
    garbage.close();
    InstanceLock lock(path);
    EXPECT_TRUE(lock.acquire());
    EXPECT_TRUE(lock.failure().isEmpty());
    InstanceLock second(path);
    EXPECT_FALSE(second.acquire());
}

TEST(InstanceLock, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InstanceLock lock(dir.filePath("plain/lanekeep.lock"));
    EXPECT_TRUE(lock.acquire());
    EXPECT_FALSE(lock.failure().isEmpty());
}

}  // namespace
