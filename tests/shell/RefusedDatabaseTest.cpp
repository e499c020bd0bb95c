// Start-up on files the program did not make, each in a process of its own: a damaged file
// with the log of its last commits or the rollback journal of a cut transaction, another
// program's SQLite file (also one with such a journal) and a file the user cannot write are
// refused with one box and left byte for byte, a sound database with such a journal is used
// with the cut transaction undone, and of copies started together exactly one runs.
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "StartupChild.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"

namespace {

class RefusedDatabaseTest : public LanekeepTest {
protected:
    QString db() const { return dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)); }
    // The database file and what lies beside it: each file's bytes, or "absent".
    QStringList filesBeside() const {
        QStringList out;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString file = db() + QLatin1String(suffix);
            out << (QFileInfo::exists(file)
                        ? QString::fromLatin1(fileBytes(file).toBase64())
                        : QStringLiteral("absent %1").arg(QLatin1String(suffix)));
        }
        return out;
    }
    // One box saying the file is damaged, naming it and the file beside it that belongs to it
    // (`suffix`, and `which` says what it holds), then the end.
    void expectDamagedBoxAndEnd(const QStringList& lines, const char* suffix,
                                const char* which) const {
        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(
            lines[0].startsWith("box\tDatabase Damaged\tThe database file is damaged, or it "
                                "is not a Lanekeep database:|" +
                                db() + "|"))
            << qPrintable(lines[0]);
        EXPECT_TRUE(lines[0].endsWith(
            "|Lanekeep ends without changing anything in the file.|Keep a copy of the file as it "
            "is now before anything else is done with it, together with the file beside it,|" +
            db() + QLatin1String(suffix) + "|which " + QLatin1String(which) +
            " and belongs to it: copy, move or remove the two only together."))
            << qPrintable(lines[0]);
        EXPECT_EQ(lines[1], "ended");
    }
    // One box saying the file, which holds no table of Lanekeep's, is not a Lanekeep database,
    // then the end.
    QStringList foreignFileBoxAndEnd() const {
        return {"box\tDatabase File\tThe file is not a Lanekeep database:|" + db() +
                    "|It holds no table tblEventInfo.|Lanekeep ends without changing anything in "
                    "the file.",
                "ended"};
    }
    static QStringList startUp(const QString& folder, bool asNobody = false) {
        StartupChild child;
        child.start(folder, asNobody);
        return child.lines();
    }
    // Runs a script in the stock sqlite3 shell on a file. With `crash`, the script is one
    // transaction whose changes spill into the file, and the shell is killed before it ends it:
    // the file holds half a transaction, and the journal beside it the pages as they were.
    static void sqliteShell(const QString& file, const QString& script, bool crash = false) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {file});
        ASSERT_TRUE(shell.waitForStarted(10000)) << "the sqlite3 shell is needed";
        if (crash) {
            shell.write(("PRAGMA journal_mode=DELETE;\nPRAGMA cache_size=1;\nBEGIN;\n" + script +
                         "\n.system echo spilled\n")
                            .toUtf8());
            QByteArray out;
            while (!out.contains("spilled") && shell.waitForReadyRead(30000))
                out += shell.readAllStandardOutput();
            shell.kill();
            shell.waitForFinished(10000);
            ASSERT_TRUE(out.contains("spilled")) << out.constData();
        } else {
            shell.write(script.toUtf8());
            shell.closeWriteChannel();
            ASSERT_TRUE(shell.waitForFinished(30000));
            ASSERT_EQ(shell.exitCode(), 0);
        }
        ASSERT_EQ(shell.readAllStandardError(), QByteArray());
    }
    // Crashes a transaction on the database file (see sqliteShell) and checks that it left a
    // journal that must be played back: the file changed, the journal holds pages.
    void crashInTransaction(const QString& script) {
        const QByteArray committed = fileBytes(db());
        sqliteShell(db(), script, true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(int(fileBytes(db()).at(18)), 1);  // rollback journal
        ASSERT_NE(fileBytes(db()), committed);
        ASSERT_GT(QFileInfo(db() + "-journal").size(), 512);
    }
};

// A crash left the last commits in the log beside a file with a damaged page: start-up says so
// once, naming both files, and ends; neither file changes and the log stays.
TEST_F(RefusedDatabaseTest, DamagedFileWithTheLogOfItsLastCommitsIsLeftByteForByte) {
    addEventsWithGames(20);
    Database::close();
    QProcess writer;
    writer.start(QStringLiteral(LANEKEEP_CRASH_WRITER), {db(), QStringLiteral("10000000")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    int stored = 0;
    while (stored < 50 && writer.waitForReadyRead(30000))
        while (writer.canReadLine() && writer.readLine().size() > 0)
            ++stored;
    writer.kill();
    writer.waitForFinished(10000);
    ASSERT_GE(stored, 50);
    ASSERT_GT(QFileInfo(db() + "-wal").size(), 0);
    overwriteBytes(db(), 1024, QByteArray(1024, '\0'));
    const QStringList before = filesBeside();

    const QStringList lines = startUp(DataFolder::path());

    expectDamagedBoxAndEnd(lines, "-wal", "holds its last changes");
    EXPECT_EQ(filesBeside(), before);
}

// A damaged database that a crash left in the middle of a transaction, with its rollback
// journal: start-up says so once, naming the journal to be kept with the file, and ends; the
// journal is not played back, and neither file changes.
TEST_F(RefusedDatabaseTest, DamagedFileWithAHotJournalIsLeftWithItsJournal) {
    addEventsWithGames(3);
    const qint64 framesRoot =
        scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tblFrameInfo'"))
            .toLongLong();
    Database::close();
    crashInTransaction(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO tblEventInfo (fldEventName, fldComment, fldHHRecordID) "
        "SELECT 'Cut ' || i, hex(zeroblob(100)), 'NONE' FROM n;"));
    ASSERT_FALSE(HasFatalFailure());
    // A page the cut transaction never touched: playing the journal back leaves it damaged.
    overwriteBytes(db(), (framesRoot - 1) * 1024, QByteArray(1024, '\0'));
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
    Database::close();
    QFile::remove(db());
    sqliteShell(db(), QStringLiteral("CREATE TABLE recipes (name TEXT, steps TEXT);\n"
                                     "INSERT INTO recipes VALUES ('Bread', 'Knead, rise, bake');"));
    crashInTransaction(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO recipes SELECT 'Soup ' || i, hex(zeroblob(100)) FROM n;"));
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
