// Start-up on files the program did not make, each in a process of its own: a damaged file
// with the log of its last commits or the rollback journal of a cut transaction, another
// program's SQLite file (also one with such a journal) and a file the user cannot write are
// refused with one box and left byte for byte, a sound database with such a journal is used
// with the cut transaction undone, and of copies started together exactly one runs.
#include <unistd.h>
#include <QDateTime>

#include "RefusedDatabaseFixture.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"

namespace {

// A crash left the last commits in the log beside a file with a damaged page: start-up says so
// once, naming both files, and ends; neither file changes and the log stays.
TEST_F(RefusedDatabaseTest, DamagedFileWithTheLogOfItsLastCommitsIsLeftByteForByte) {
    makeDamagedFileWithLog();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList before = filesBeside();

    const QStringList lines = startUp(DataFolder::path());

    expectDamagedBoxAndEnd(lines, "-wal", "holds its last changes");
    EXPECT_EQ(filesBeside(), before);
}

// A damaged database that a crash left in the middle of a transaction, with its rollback
// journal: start-up says so once, naming the journal to be kept with the file, and ends; the
// journal is not played back, and neither file changes.
TEST_F(RefusedDatabaseTest, DamagedFileWithAHotJournalIsLeftWithItsJournal) {
    makeDamagedFileWithHotJournal();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList before = filesBeside();

    const QStringList lines = startUp(DataFolder::path());

    expectDamagedBoxAndEnd(lines, "-journal", "undoes a change that was cut short");
    EXPECT_EQ(filesBeside(), before);
}

// Another program's SQLite file where the database goes, kept with a rollback journal or with a
// log: one box, the program ends, and the file is as it was with nothing left beside it.
TEST_F(RefusedDatabaseTest, AnotherProgramsFileIsNamedOnceAndLeftAsItWas) {
    for (const char* mode : {"delete", "wal"}) {
        SCOPED_TRACE(mode);
        Database::close();
        QFile::remove(db());
        Database::open(db());
        for (const char* statement :
             {"DROP TABLE tblFrameInfo", "DROP TABLE tblGameInfo", "DROP TABLE tblEventInfo",
              "CREATE TABLE recipes (name TEXT, steps TEXT)",
              "INSERT INTO recipes VALUES ('Bread', 'Knead, rise, bake')"})
            sql(QString::fromLatin1(statement));
        sql(QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(mode)));
        Database::close();
        // The header says how the file is journalled: 1 rollback, 2 log.
        ASSERT_EQ(int(fileBytes(db()).at(18)), QByteArray(mode) == "wal" ? 2 : 1);
        const QStringList before = filesBeside();

        const QStringList lines = startUp(DataFolder::path());

        EXPECT_EQ(lines, foreignFileBoxAndEnd());
        EXPECT_EQ(filesBeside(), before);
    }
}

// Another program's file that a crash left in the middle of a transaction, with the rollback
// journal that undoes it beside it: playing the journal back would write the file, so it is
// refused as it lies, and both stay byte for byte.
TEST_F(RefusedDatabaseTest, AnotherProgramsFileWithAHotJournalIsLeftWithItsJournal) {
    makeForeignFileWithHotJournal();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList before = filesBeside();

    const QStringList lines = startUp(DataFolder::path());

    EXPECT_EQ(lines, foreignFileBoxAndEnd());
    EXPECT_EQ(filesBeside(), before);
}

// A Lanekeep database that a crash left in the middle of a transaction, with its rollback
// journal: start-up goes on, and what the cut transaction wrote is undone while every row
// committed before it is kept.
TEST_F(RefusedDatabaseTest, DatabaseWithAHotJournalIsUsedWithTheCutTransactionUndone) {
    addEventsWithGames(3);
    Database::close();
    crashInTransaction(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO tblEventInfo (fldEventName, fldComment, fldHHRecordID) "
        "SELECT 'Cut ' || i, hex(zeroblob(100)), 'NONE' FROM n;\n"
        "DELETE FROM tblFrameInfo;"));
    ASSERT_FALSE(HasFatalFailure());

    StartupChild child;
    child.start(DataFolder::path());
    const QStringList lines = child.lines();
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith("box\tDatabase Check\t")) << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], "running\t3");
    child.stop();

    EXPECT_FALSE(QFileInfo::exists(db() + "-journal"));
    Database::open(db());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblEventInfo WHERE fldEventName "
                                    "LIKE 'League night %'")),
              3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblEventInfo")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblGameInfo")), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblFrameInfo")), 90);
}

// A database file the user may read but not write: one box naming it and why, the program
// ends, and nothing is made beside the file.
TEST_F(RefusedDatabaseTest, FileTheUserCannotWriteIsNamedOnceAndTheProgramEnds) {
    addEventsWithGames(3);
    Database::close();
    const QString folder = DataFolder::path();
    const bool superuser = ::geteuid() == 0;
    const auto folderPermissions = QFile::permissions(folder);
    const auto filePermissions = QFile::permissions(db());
    // The superuser writes any file: the start-up then runs as nobody, who may write in the
    // folder but not the file.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(
        db(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                  (superuser ? QFile::WriteOwner : QFileDevice::Permissions())));
    const QStringList before = filesBeside();

    const QStringList lines = startUp(folder, superuser);
    QFile::setPermissions(folder, folderPermissions);
    QFile::setPermissions(db(), filePermissions);

    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith("box\tDatabase File\tThe database file cannot be opened:|" +
                                    db() + "|The file cannot be written: Permission denied.|"))
        << qPrintable(lines[0]);
    EXPECT_TRUE(lines[0].endsWith("|Lanekeep ends without changing anything in the file."));
    EXPECT_EQ(lines[1], "ended");
    EXPECT_EQ(filesBeside(), before);
}

// Copies started at the same moment, again and again: one runs without a word about its lock,
// each other says that Lanekeep is already running and ends.
TEST_F(RefusedDatabaseTest, OfCopiesStartedTogetherOneRunsAndTheOthersEnd) {
    addEventsWithGames(3);
    Database::close();
    const QString folder = DataFolder::path();
    const QStringList refused{"box\tAlready Running\tLanekeep is already running.", "ended"};
    constexpr int Copies = 3;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        StartupChild copies[Copies];
        const qint64 at = QDateTime::currentMSecsSinceEpoch() + 400;
        for (StartupChild& copy : copies)
            copy.start(folder, false, at);
        QStringList runs;
        QStringList all;
        int ran = 0;
        for (StartupChild& copy : copies) {
            const QStringList lines = copy.lines();
            all << lines.join('|');
            if (lines == refused)
                continue;
            ++ran;
            runs = lines;
        }
        EXPECT_EQ(ran, 1) << qPrintable(all.join('\n'));
        ASSERT_EQ(runs.size(), 2) << qPrintable(runs.join('\n'));
        EXPECT_TRUE(runs[0].startsWith("box\tDatabase Check\t")) << qPrintable(runs[0]);
        EXPECT_EQ(runs[1], "running\t3");
    }
}

}  // namespace
