#include <QDir>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "platform/AppError.h"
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

}  // namespace
