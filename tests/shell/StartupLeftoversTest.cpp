// What a start-up killed at any point leaves behind is removed by the next start, and nothing of
// the records is lost: the staged copy of the whole file beside the database, the staged
// configuration file, and the folder of the test's copies in the temporary folder. What is not the
// program's own, or is another data folder's, is kept.
#include <QProcess>

#include "RefusedDatabaseFixture.h"
#include "platform/FileReplacement.h"
#include "shell/LKP_Globals.h"

namespace {

class StartupLeftoversTest : public RefusedDatabaseTest {
protected:
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                      QDir::System);
    }
    // The staged copies of a file in a data folder: the database file or the configuration
    // file.
    static int stagedCopies(const QString& folder, const char* of) {
        int n = 0;
        for (const QString& name : entries(folder)) {
            QString target;
            n += FileReplacement::isStagedName(name, &target) && target == QLatin1String(of);
        }
        return n;
    }
};

// A file that start-up tests on copies in the temporary folder: an empty file beside the log of
// every commit of 20 events, which start-up gives the database the log holds through a staged
// copy beside it; and a file of 20 events beside the rollback journal of a transaction cut short.
// Killed by the system at each write, sync and rename it makes, then started again: the next
// start runs with all 20 events, games and frames, and neither a staged copy (of the database
// or of the configuration file the first start writes) nor a folder of copies is left, while
// another data folder's copies, a folder of another name and a user's file with a staged-style
// name of another file are kept.
TEST_F(StartupLeftoversTest, StartKilledAtAnyWriteSyncOrRenameLeavesNothingAfterTheNextStart) {
    if (QProcess::execute(
            QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "strace cannot trace a child here";
    struct Shape {
        const char* name;
        QByteArray file, log, journal;
    };
    std::vector<Shape> shapes;
    makeFileLeftByAKill([] { addEventsWithGames(20); });
    ASSERT_FALSE(HasFatalFailure());
    shapes.push_back({"empty file beside a log", QByteArray(), fileBytes(db() + "-wal"), {}});
    Database::close();
    QFile::remove(db() + "-wal");
    QFile::remove(db());
    Database::open(db());
    addEventsWithGames(20);
    Database::close();
    crashInTransaction(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO tblEventInfo (fldEventName, fldComment, fldHHRecordID) "
        "SELECT 'Cut ' || i, hex(zeroblob(100)), 'NONE' FROM n;"));
    ASSERT_FALSE(HasFatalFailure());
    shapes.push_back({"hot journal", fileBytes(db()), {}, fileBytes(db() + "-journal")});

    const QString temporary = dataFile(QStringLiteral("Temporary"));
    const QStringList others{"Lanekeep-0123456789abcdef-abcdef", "Lanekeep-Ab12Cd"};
    const QString usersFile = QStringLiteral("notes.txt.a1B2c3.lkpart");
    for (const Shape& shape : shapes) {
        int kills = 0;
        int stagedLeft = 0;
        int copiesLeft = 0;
        int configsLeft = 0;
        for (const char* call : {"write", "pwrite64", "fsync", "fdatasync", "rename"}) {
            for (int when = 1;; ++when) {
                SCOPED_TRACE(QStringLiteral("%1: %2 %3")
                                 .arg(QLatin1String(shape.name), QLatin1String(call))
                                 .arg(when)
                                 .toStdString());
                const QString folder = dataFile(QStringLiteral("killed-%1-%2-%3")
                                                    .arg(QLatin1String(shape.name).left(3))
                                                    .arg(QLatin1String(call))
                                                    .arg(when));
                const QString file = folder + QLatin1Char('/') + DataFolder::DatabaseFileName;
                ASSERT_TRUE(QDir().mkpath(folder));
                writeBytes(file, shape.file);
                if (!shape.log.isEmpty())
                    writeBytes(file + "-wal", shape.log);
                if (!shape.journal.isEmpty())
                    writeBytes(file + "-journal", shape.journal);
                writeBytes(folder + QLatin1Char('/') + usersFile, "the user's");
                QDir(temporary).removeRecursively();
                for (const QString& other : others)
                    ASSERT_TRUE(QDir().mkpath(temporary + QLatin1Char('/') + other));

                if (!killedStartAt(folder, call, when, temporary))
                    break;  // fewer such calls than `when`: it ran to the end
                ASSERT_FALSE(HasFailure());
                ++kills;
                stagedLeft += stagedCopies(folder, DataFolder::DatabaseFileName) > 0;
                configsLeft += stagedCopies(folder, ConfigFileName) > 0;
                copiesLeft += entries(temporary).size() > others.size();

                StartupChild again;
                again.setTemporaryFolder(temporary);
                again.start(folder);
                const QStringList lines = again.lines();
                ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
                EXPECT_TRUE(lines[0].startsWith("box\tDatabase Check\t")) << qPrintable(lines[0]);
                EXPECT_EQ(lines[1], "running\t20");
                again.stop();
                EXPECT_EQ(stagedCopies(folder, DataFolder::DatabaseFileName), 0);
                EXPECT_EQ(stagedCopies(folder, ConfigFileName), 0);
                EXPECT_TRUE(entries(folder).contains(usersFile));
                EXPECT_EQ(entries(temporary), others);
                Database::open(file);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblEventInfo")), 20);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblGameInfo")), 60);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblFrameInfo")), 600);
                Database::close();
                if (HasFailure())
                    return;
            }
        }
        SCOPED_TRACE(shape.name);
        std::printf(
            "%s: %d kills, %d left a staged copy, %d a staged configuration file, %d left "
            "copies in the temporary folder\n",
            shape.name, kills, stagedLeft, configsLeft, copiesLeft);
        // The kills met the leftovers of each kind the start makes.
        EXPECT_GT(kills, 20);
        EXPECT_GT(copiesLeft, 0);
        EXPECT_GT(configsLeft, 0);
        if (shape.file.isEmpty()) {
            EXPECT_GT(stagedLeft, 0);
        }
    }
}

}  // namespace
