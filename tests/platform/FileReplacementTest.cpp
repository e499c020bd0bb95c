// A replaced file keeps what the user gave it: its mode, its owner where the system allows, and a
// file he may not write is not replaced at all. The new content is staged under a name of its
// own, so that no file of the user's beside it is ever written over or removed. Only regular
// files are copied from or replaced.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "GroupMember.h"
#include "NotRegularFiles.h"
#include "Unprivileged.h"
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

// Files named as older versions named their staged files are the user's when he made them:
// replacing the file beside them leaves them as they are.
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

// Whatever is not a regular file, as the source of a copy or as the file to replace, is refused
// by its name and what it is: nothing is read from it (a FIFO never blocks, a device that never
// ends is never copied), nothing renamed over it (a device linked to stays that device), and
// nothing is left beside it.
TEST(FileReplacementTest, WhatIsNotARegularFileIsNeitherCopiedNorReplaced) {
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    writeFile(folder.filePath("regular"), "bytes\r\n");
    enum Use { CopiedFrom, KeptCopyFrom, CopiedOver, WrittenOver };
    int n = 0;
    for (const QString& kind : NotRegular::Kinds) {
        for (const Use use : {CopiedFrom, KeptCopyFrom, CopiedOver, WrittenOver}) {
            SCOPED_TRACE(qPrintable(kind + QStringLiteral(" use %1").arg(int(use))));
            const QString path = folder.filePath(QStringLiteral("file%1").arg(++n));
            const QString what = NotRegular::make(kind, path, scratch.path());
            ASSERT_FALSE(what.isEmpty());
            const QString other = folder.filePath(QStringLiteral("other%1").arg(n));
            if (use == CopiedFrom)
                writeFile(other, "old\r\n");
            const QStringList before = filesIn(scratch.path());
            FifoGuard guard({path});
            FileSizeLimit limit(1 << 20);
            try {
                switch (use) {
                    case CopiedFrom:
                        copyFileReplacing(path, other);
                        break;
                    case KeptCopyFrom:
                        copyFileKeeping(path, other);
                        break;
                    case CopiedOver:
                        copyFileReplacing(folder.filePath("regular"), path);
                        break;
                    case WrittenOver:
                        replaceFile(path, "new\r\n");
                        break;
                }
                ADD_FAILURE() << "copied or replaced";
            } catch (const AppError& e) {
                EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
                EXPECT_EQ(e.description(), "Path/File access error: " + path + " (It is " + what +
                                               ", not a regular file)");
            }
            EXPECT_FALSE(guard.released());
            EXPECT_EQ(NotRegular::kindOf(path), kind.startsWith("link") ? "link" : kind);
            EXPECT_EQ(filesIn(scratch.path()), before);
            if (use == CopiedFrom) {
                EXPECT_EQ(bytesOf(other), "old\r\n");
            }
        }
    }
    EXPECT_TRUE(NotRegular::devicesIntact(scratch.path()));
}

// Whether an account other than nobody starts in nobody's group.
bool othersInGroupOf(const passwd* nobody) {
    bool found = false;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        found = found || (user->pw_gid == nobody->pw_gid && user->pw_uid != nobody->pw_uid);
    ::endpwent();
    return found;
}

// A file of another user that the group may write (0464), replaced by a member of the group:
// the new file cannot be given to its owner, and as the member's own it would leave him (and
// the owner) only reading it. It is refused, naming the file, its owner and who would lose what,
// and stays as it was; where everyone keeps what he had (0666), it is replaced. Replaced by one
// who writes it as any other user may, outside its group, the new file is in his own group: its
// other members, who wrote it as others, would only read it where the group may only read.
TEST(FileReplacementTest, AFileWhoseOwnerCannotBeKeptIsReplacedOnlyWhereNoAccessIsCut) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file of another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const bool othersInNobodysGroup = othersInGroupOf(nobody);
    const group* nobodysGroup = ::getgrgid(nobody->pw_gid);
    const QString nobodysGroupName = nobodysGroup ? QString::fromLocal8Bit(nobodysGroup->gr_name)
                                                  : QString::number(nobody->pw_gid);
    const QByteArray groupCut =
        ("the members of the group " + nobodysGroupName + " could no longer write it").toUtf8();
    // An owner and a group that no account names: the owner is in no group.
    const uid_t owner = 4243;
    const gid_t group = 4242;
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tblEvent.cdb"));
    const struct {
        mode_t mode;
        bool member;          // the one who replaces it is in its group
        const char* refused;  // empty where it is replaced
    } cases[] = {
        {0464, true, "the user nobody could no longer write it"},
        {0664, true, "the user 4243 could no longer write it"},
        {0662, true, "the user 4243 could no longer read it"},
        {0660, true, "the user 4243 could no longer read or write it"},
        {0666, true, ""},
        {0646, false, othersInNobodysGroup ? groupCut.constData() : ""},
        {0666, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.member ? "a member of its group" : "outside its group");
        writeFile(path, "export\r\n");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        QString error;
        {
            std::optional<GroupMember> groupMember;
            if (c.member)
                groupMember.emplace(group);
            Unprivileged member;
            try {
                replaceFile(path, "rewrite\r\n");
            } catch (const AppError& e) {
                error = e.description();
            }
        }
        const struct stat st = statOf(path);
        if (*c.refused) {
            EXPECT_EQ(error, "Path/File access error: " + path +
                                 " (It belongs to the user 4243; a new file in its place would "
                                 "be nobody's, and " +
                                 QString::fromUtf8(c.refused) + ". It is left as it was)");
            EXPECT_EQ(bytesOf(path), "export\r\n");
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_EQ(st.st_gid, group);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(bytesOf(path), "rewrite\r\n");
            EXPECT_EQ(st.st_uid, nobody->pw_uid);
            EXPECT_EQ(st.st_gid, c.member ? group : nobody->pw_gid);
        }
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"tblEvent.cdb"});
    }
}

// A file of the user's own, in his own group, in a folder that passes another group on to new
// files (set-group-ID): the new file is given his group back, as any of his files may be, and
// replaces it whatever its mode, in place of taking the folder's group and being refused where
// his group could write it.
TEST(FileReplacementTest, AFileInAFolderThatPassesItsGroupOnKeepsItsOwnGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a folder of another group";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const gid_t folderGroup = 4242;
    ASSERT_EQ(::chown(folder.constData(), nobody->pw_uid, folderGroup), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("lnkpcfg.conf"));
    for (const mode_t mode : {0600, 0644, 0664, 0660}) {
        SCOPED_TRACE(mode);
        writeFile(path, "old\r\n");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        QString error;
        {
            Unprivileged user;
            try {
                replaceFile(path, "new\r\n");
            } catch (const AppError& e) {
                error = e.description();
            }
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(bytesOf(path), "new\r\n");
        const struct stat st = statOf(path);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
        EXPECT_EQ(st.st_gid, nobody->pw_gid);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(filesIn(dir.path()), QStringList{"lnkpcfg.conf"});
    }
}

// Only what the program staged is removed as its leftover: a file of the user's with the form of
// a staged name, a link with a staged name of the program's own, and a file another user's
// program staged there all stay.
TEST(FileReplacementTest, OnlyTheProgramsOwnStagedFilesAreRemovedAsLeftovers) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString target = folder.filePath("tblGame.cdb");
    QString ownName;
    {
        FileReplacement killed;
        killed.stageBytes("staged", target);
        ownName = QFileInfo(killed.staged().front().staged).fileName();
        killed.release();
    }
    EXPECT_TRUE(FileReplacement::isStagedName(ownName));
    // The form of a staged name, with twelve letters or digits that the program did not give.
    QString usersName = ownName;
    usersName[usersName.size() - 8] = usersName.at(usersName.size() - 8) == 'a' ? 'b' : 'a';
    EXPECT_FALSE(FileReplacement::isStagedName(usersName));
    writeFile(folder.filePath(usersName), "the user's");
    // A link named as the program names its staged files.
    QString linkName;
    {
        FileReplacement staged;
        staged.stageBytes("x", folder.filePath("tblEvent.cdb"));
        linkName = QFileInfo(staged.staged().front().staged).fileName();
    }
    ASSERT_TRUE(QFile::link(folder.filePath(usersName), folder.filePath(linkName)));
    QString othersName;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        Unprivileged other;
        FileReplacement theirs;
        theirs.stageBytes("theirs", target);
        othersName = QFileInfo(theirs.staged().front().staged).fileName();
        theirs.release();
    }
    FileReplacement::removeStaged(dir.path(), [](const QString&) { return true; });
    QStringList left{usersName, linkName};
    if (!othersName.isEmpty())
        left << othersName;
    left.sort();
    EXPECT_EQ(filesIn(dir.path()), left);
    EXPECT_EQ(bytesOf(folder.filePath(usersName)), "the user's");
}

// A folder that may be written but not read: the file is put in place, but the folder cannot be
// synced after. That is said as such, naming the file and the folder, and the file holds its new
// content.
TEST(FileReplacementTest, AFolderThatCannotBeSyncedIsSaidWithTheFileInPlace) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("lnkpcfg.conf"));
    writeFile(path, "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0333), 0);
    QString error;
    bool notSynced = false;
    {
        Unprivileged user;
        try {
            replaceFile(path, "new\r\n");
        } catch (const FolderNotSynced& e) {
            notSynced = true;
            error = e.description();
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(e.folder(), dir.path());
        } catch (const AppError& e) {
            error = e.description();
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    EXPECT_TRUE(notSynced);
    EXPECT_EQ(error, "The file " + path + " is written, but its folder " + dir.path() +
                         " could not be synced (Permission denied): a power cut may still undo "
                         "it.");
    EXPECT_EQ(bytesOf(path), "new\r\n");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"lnkpcfg.conf"});
}

}  // namespace
