// A replaced file keeps what the user gave it: its mode, its owner where the system allows, and a
// file he may not write is not replaced at all. The new content is staged under a name of its
// own, so that no file of the user's beside it is ever written over or removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "platform/FileReplacement.h"

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

TEST(FileReplacementTest, AReplacedFileKeepsItsModeAndOwner) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("lnkpcfg.conf"));
    const QString from = QDir(dir.path()).filePath(QStringLiteral("source"));
    writeFile(from, "copied\r\n");
    for (const mode_t mode : {0600, 0640, 0664, 0604, 0755}) {
        SCOPED_TRACE(mode);
        writeFile(path, "old\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        replaceFile(path, "new\r\n");
        EXPECT_EQ(bytesOf(path), "new\r\n");
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
        copyFileReplacing(from, path);
        EXPECT_EQ(bytesOf(path), "copied\r\n");
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    }
    // Only the superuser may give a file to another user: there, the owner is kept too.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        replaceFile(path, "theirs\r\n");
        EXPECT_EQ(statOf(path).st_uid, 65534u);
        EXPECT_EQ(statOf(path).st_gid, 65534u);
    }
    // A new file takes the mode the system gives new files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = QDir(dir.path()).filePath(QStringLiteral("fresh"));
    replaceFile(fresh, "fresh\r\n");
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0666 & ~mask);
}

TEST(FileReplacementTest, AFileTheUserMayNotWriteIsNotReplaced) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tblEvent.cdb"));
    for (const mode_t mode : {0444, 0400}) {
        SCOPED_TRACE(mode);
        writeFile(path, "export\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        try {
            replaceFile(path, "rewrite\r\n");
            ADD_FAILURE() << "replaced";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
            EXPECT_EQ(e.description(), "Path/File access error: " + path + " (Permission denied)");
        }
        EXPECT_EQ(bytesOf(path), "export\r\n");
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"tblEvent.cdb"});
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
}

// Files named as an older version named its staged files, or as this one does, are the user's
// when he made them: replacing the file beside them leaves them as they are.
TEST(FileReplacementTest, AUsersFilesBesideTheReplacedFileAreKept) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    writeFile(folder.filePath("notes.txt"), "old");
    writeFile(folder.filePath("notes.txt.part"), "the user's");
    writeFile(folder.filePath("notes.txt.abc123.lkpart"), "the user's too");
    ASSERT_TRUE(folder.mkpath("notes.txt.tmp"));
    for (int i = 0; i < 20; ++i)
        replaceFile(folder.filePath("notes.txt"), QByteArray::number(i));
    EXPECT_EQ(bytesOf(folder.filePath("notes.txt")), "19");
    EXPECT_EQ(bytesOf(folder.filePath("notes.txt.part")), "the user's");
    EXPECT_EQ(bytesOf(folder.filePath("notes.txt.abc123.lkpart")), "the user's too");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"notes.txt", "notes.txt.abc123.lkpart",
                                                "notes.txt.part", "notes.txt.tmp"}));

    // What is staged and dropped leaves nothing; what a killed program staged is found by its
    // name and removed only for the targets asked for.
    {
        FileReplacement staged;
        staged.stageBytes("a", folder.filePath("tblGame.cdb"));
        staged.stageBytes("b", folder.filePath("notes.txt"));
        ASSERT_EQ(staged.staged().size(), 2u);
        for (const FileReplacement::Staged& s : staged.staged()) {
            QString target;
            EXPECT_TRUE(FileReplacement::isStagedName(QFileInfo(s.staged).fileName(), &target));
            EXPECT_EQ(folder.filePath(target), s.target);
        }
        EXPECT_EQ(filesIn(dir.path()).size(), 6);
        staged.release();
    }
    FileReplacement::removeStaged(
        dir.path(), [](const QString& target) { return target == QLatin1String("tblGame.cdb"); });
    EXPECT_EQ(filesIn(dir.path()).size(), 5);
    for (const char* name :
         {"notes.txt.part", "notes.txt.tmp", "tblGame.cdb.lkpart", "tblGame.cdb.abc12.lkpart",
          "tblGame.cdb.abc1234.lkpart", "tblGame.cdb.abc12!.lkpart", ".abcdef.lkpart"})
        EXPECT_FALSE(FileReplacement::isStagedName(QLatin1String(name))) << name;
}

}  // namespace
