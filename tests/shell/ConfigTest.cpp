#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>

#include "LanekeepTest.h"
#include "NotRegularFiles.h"
#include "ShellTestSupport.h"
#include "StartupChild.h"
#include "Unprivileged.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/FileReplacement.h"
#include "shell/LKP_Globals.h"

namespace {

class ConfigTest : public LanekeepTest {
protected:
    QString configPath() const { return dataFile(QString::fromLatin1(ConfigFileName)); }
};

TEST_F(ConfigTest, FreshFileHoldsTheEightLinesWithEmptyValues) {
    Write_Config();
    EXPECT_EQ(fileBytes(configPath()), fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
}

TEST_F(ConfigTest, WrittenValuesAreQuotedAsTheyStandAndReadBack) {
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir = QStringLiteral("C:\\Palm\\Café User\\");
    Write_Config();
    EXPECT_EQ(fileBytes(configPath()), fileBytes(testDataFile("shell/lnkpcfg-palm.conf")));

    for (const QString& dir : {QString(), QStringLiteral("/home/bowler/sync dir/"),
                               QStringLiteral("x=y"), QStringLiteral("#not a comment")}) {
        lkp.HHType = QStringLiteral("PPC");
        lkp.HHSyncDir = dir;
        Write_Config();
        lkp.HHType.clear();
        lkp.HHSyncDir = QStringLiteral("stale");
        bool found = false;
        Read_Config(found);
        EXPECT_TRUE(found);
        EXPECT_EQ(lkp.HHType, "PPC");
        EXPECT_EQ(lkp.HHSyncDir, dir);
    }
}

TEST_F(ConfigTest, MissingFileIsReportedAndLeavesTheSettings) {
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir = QStringLiteral("C:\\Sync\\");
    bool found = true;
    Read_Config(found);
    EXPECT_FALSE(found);
    EXPECT_EQ(lkp.HHType, "Palm");
    EXPECT_EQ(lkp.HHSyncDir, "C:\\Sync\\");
}

struct ReadCase {
    const char* what;
    QByteArray file;
    QString type;  // expected HHType, starting from "old type"
    QString dir;   // expected HHSyncDir, starting from "old dir"
};

TEST_F(ConfigTest, ReadFollowsTheLineRules) {
    const QList<ReadCase> cases = {
        {"both settings", "HHTYPE=\"Palm\"\r\nHHSYNCDIR=\"C:\\Palm\\User\\\"\r\n", "Palm",
         "C:\\Palm\\User\\"},
        {"comments, empty and equal-less lines are skipped, later lines still read",
         "# HHTYPE=\"PPC\"\r\n\r\nHHTYPE\r\njust text\r\nHHTYPE=\"Palm\"\r\n", "Palm", "old dir"},
        {"keys are case-sensitive and not trimmed",
         "hhtype=\"PPC\"\r\nHHTYPE =\"PPC\"\r\n HHSYNCDIR=\"x\"\r\n", "old type", "old dir"},
        {"the last of two equal keys wins", "HHTYPE=\"Palm\"\r\nHHTYPE=\"PPC\"\r\n", "PPC",
         "old dir"},
        {"the last character is dropped whatever it is", "HHTYPE=\"Palm\" \r\n", "Palm\"",
         "old dir"},
        {"the value runs from the first quote", "HHSYNCDIR=\"C:\\a \"b\"\\\"\r\n", "old type",
         "C:\\a \"b\"\\"},
        {"an equal sign inside the value", "HHSYNCDIR=\"C:\\a=b\\\"\r\n", "old type", "C:\\a=b\\"},
        {"a lone quote gives an empty value", "HHTYPE=\"\r\n", "", "old dir"},
        {"an unquoted value is taken as it stands", "HHTYPE=PPC\r\n", "PPC", "old dir"},
        {"other keys are ignored", "HHNAME=\"Palm\"\r\nHHTYPE=\"PPC\"", "PPC", "old dir"},
        {"LF line ends and 8-bit text", "HHSYNCDIR=\"C:\\Caf\xe9\\\"\n", "old type",
         QStringLiteral("C:\\Café\\")},
    };
    for (const ReadCase& c : cases) {
        writeBytes(configPath(), c.file);
        lkp.HHType = QStringLiteral("old type");
        lkp.HHSyncDir = QStringLiteral("old dir");
        bool found = false;
        Read_Config(found);
        EXPECT_TRUE(found) << c.what;
        EXPECT_EQ(lkp.HHType, c.type) << c.what;
        EXPECT_EQ(lkp.HHSyncDir, c.dir) << c.what;
    }
}

TEST_F(ConfigTest, UnreadableOrUnwritableFileRaisesForTheCaller) {
    // A folder where the file should be can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(configPath()));
    bool found = false;
    EXPECT_THROW(Read_Config(found), AppError);
    EXPECT_TRUE(found);
    EXPECT_THROW(Write_Config(), AppError);
}

// A configuration file that is a FIFO, a folder, a socket or a link to a device is neither read
// nor replaced: both name it and what it is, nothing blocks, and it stays what it was. A failed
// write leaves in effect what was in effect before.
TEST_F(ConfigTest, AFileThatIsNotARegularFileIsNeitherReadNorReplaced) {
    QTemporaryDir scratch;
    for (const QString& kind : NotRegular::Kinds) {
        SCOPED_TRACE(qPrintable(kind));
        QFile::remove(configPath());
        QDir(configPath()).removeRecursively();
        const QString what = NotRegular::make(kind, configPath(), scratch.path());
        ASSERT_FALSE(what.isEmpty());
        const QString refusal =
            "Path/File access error: " + configPath() + " (It is " + what + ", not a regular file)";
        FifoGuard guard({configPath()});
        lkp.HHType = QStringLiteral("Palm");
        lkp.HHSyncDir = QStringLiteral("/sync");
        lkp.ConfigHHType = lkp.HHType;
        lkp.ConfigHHSyncDir = lkp.HHSyncDir;
        bool found = false;
        try {
            Read_Config(found);
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), refusal);
        }
        lkp.HHType = QStringLiteral("PPC");
        try {
            Write_Config();
            ADD_FAILURE() << "written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), refusal);
        }
        EXPECT_FALSE(guard.released());
        EXPECT_EQ(lkp.HHType, "Palm");
        EXPECT_EQ(lkp.HHSyncDir, "/sync");
        EXPECT_EQ(NotRegular::kindOf(configPath()), kind.startsWith("link") ? "link" : kind);
    }
    EXPECT_TRUE(NotRegular::devicesIntact(scratch.path()));
}

// A data folder that may be written but not read: the new file is put in place, but the folder
// cannot be synced after. The write says so, and what the file now holds is what is in effect,
// as the next read of it finds.
TEST_F(ConfigTest, AFileInPlaceWhoseFolderCannotBeSyncedIsInEffect) {
    lkp.HHType = QStringLiteral("Palm");
    lkp.HHSyncDir = QStringLiteral("/old");
    Write_Config();
    ASSERT_EQ(::chmod(QFile::encodeName(configPath()).constData(), 0666), 0);
    const QString folder = DataFolder::path();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0333), 0);
    lkp.HHType = QStringLiteral("PPC");
    lkp.HHSyncDir = QStringLiteral("/new");
    QString said;
    {
        Unprivileged user;
        try {
            Write_Config();
        } catch (const FolderNotSynced& e) {
            said = e.description();
        } catch (const AppError& e) {
            ADD_FAILURE() << qPrintable(e.description());
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_EQ(said, "The file " + configPath() + " is written, but its folder " + folder +
                        " could not be synced (Permission denied): a power cut may still undo it.");
    EXPECT_EQ(lkp.HHType, "PPC");
    EXPECT_EQ(lkp.HHSyncDir, "/new");
    EXPECT_EQ(lkp.ConfigHHType, "PPC");
    EXPECT_EQ(lkp.ConfigHHSyncDir, "/new");
    lkp = LkpState{};
    bool found = false;
    Read_Config(found);
    EXPECT_EQ(lkp.HHType, "PPC");
    EXPECT_EQ(lkp.HHSyncDir, "/new");
}

// The first start in such a folder, as a process of its own (as the user nobody when the tests
// run as the superuser, who reads any folder): the fresh file is written, and the box says that
// it is, and that its folder could not be synced; start-up goes on.
TEST_F(ConfigTest, FirstStartInAFolderThatCannotBeSyncedSaysTheFileIsWritten) {
    QTemporaryDir parent;
    ASSERT_EQ(::chmod(QFile::encodeName(parent.path()).constData(), 0711), 0);
    const QString folder = QDir(parent.path()).filePath(QStringLiteral("Lanekeep"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const bool root = ::geteuid() == 0;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid),
                  0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0333), 0);
    const QString config = QDir(folder).filePath(QString::fromLatin1(ConfigFileName));
    StartupChild child;
    child.start(folder, root);
    const QStringList lines = child.lines();
    child.stop();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(),
              QStringLiteral("box\tConfiguration File\tThe configuration file %1 was written, but "
                             "its folder %2 could not be synced (Permission denied): a power cut "
                             "may still undo it, and Lanekeep then writes it again at its next "
                             "start.")
                  .arg(config, folder));
    EXPECT_TRUE(lines.last().startsWith("running"));
    EXPECT_EQ(fileBytes(config), fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
}

}  // namespace
