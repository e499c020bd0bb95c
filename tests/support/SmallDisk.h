#pragma once
// A file system of its own (tmpfs) of a few megabytes, so that a test meets a full disk where it
// chooses; only root can mount one.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class SmallDisk {
public:
    // `options` as tmpfs takes them: its size, and the number of files it may hold.
    explicit SmallDisk(const char* options = "size=4m") {
        mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(),
                                             "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

    void clear() {
        QDir root(dir_.path());
        for (const QFileInfo& entry : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                         QDir::Hidden | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    // The file that fills the disk; removing it frees the room again.
    QString filler() const { return QDir(dir_.path()).filePath(QStringLiteral("filler")); }
    // Fills the disk but for `room` bytes.
    void leaveRoom(qint64 room) {
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(QFile::encodeName(dir_.path()).constData(), &disk), 0);
        qint64 fill = qint64(disk.f_bavail) * qint64(disk.f_frsize) - room;
        QFile filler(this->filler());
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, '\0');
        for (; fill > 0; fill -= block.size())
            ASSERT_EQ(filler.write(block.constData(), qMin<qint64>(fill, block.size())),
                      qMin<qint64>(fill, block.size()));
        ASSERT_TRUE(filler.flush());
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
