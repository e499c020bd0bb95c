#pragma once
// The files that start-up must refuse or use as they lie, made for real: a damaged file with the
// log of a killed writer or the journal of a cut transaction, another program's file, a file and
// log left by a kill; and start-up run on them in a process of its own.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <functional>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "StartupChild.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"

class RefusedDatabaseTest : public LanekeepTest {
protected:
    QString db() const { return dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)); }
    // A database file and what lies beside it: each file's bytes, or "absent".
    static QStringList filesBeside(const QString& file) {
        QStringList out;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString name = file + QLatin1String(suffix);
            out << (QFileInfo::exists(name)
                        ? QString::fromLatin1(fileBytes(name).toBase64())
                        : QStringLiteral("absent %1").arg(QLatin1String(suffix)));
        }
        return out;
    }
    QStringList filesBeside() const { return filesBeside(db()); }
    // What the box says of the file: its path and, for a link, the file it leads to.
    QString named(const QString& target) const {
        return db() + "|" +
               (target.isEmpty() ? QString() : "It is a link to the file|" + target + "|");
    }
    // One box saying the file is damaged, naming it and the file beside it that belongs to it
    // (`suffix`, and `which` says what it holds), then the end. Behind a link, both are the
    // target's.
    void expectDamagedBoxAndEnd(const QStringList& lines, const char* suffix, const char* which,
                                const QString& target = QString()) const {
        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(
            lines[0].startsWith("box\tDatabase Damaged\tThe database file is damaged, or it "
                                "is not a Lanekeep database:|" +
                                named(target)))
            << qPrintable(lines[0]);
        EXPECT_TRUE(lines[0].endsWith(
            "|Lanekeep ends without changing anything in the file.|Keep a copy of the file as it "
            "is now before anything else is done with it, together with the file beside it,|" +
            (target.isEmpty() ? db() : target) + QLatin1String(suffix) + "|which " +
            QLatin1String(which) +
            " and belongs to it: copy, move or remove the two only together."))
            << qPrintable(lines[0]);
        EXPECT_EQ(lines[1], "ended");
    }
    // One box saying the file, which holds no table of Lanekeep's, is not a Lanekeep database,
    // then the end.
    QStringList foreignFileBoxAndEnd(const QString& target = QString()) const {
        return {"box\tDatabase File\tThe file is not a Lanekeep database:|" + named(target) +
                    "It holds no table tblEventInfo.|Lanekeep ends without changing anything in "
                    "the file.",
                "ended"};
    }
    // Start-up in a process of its own; one that refuses the file ends with a failure status.
    static QStringList startUp(const QString& folder, bool asNobody = false) {
        StartupChild child;
        child.start(folder, asNobody);
        const QStringList lines = child.lines();
        if (lines.value(lines.size() - 1) == "ended" &&
            !lines.value(0).startsWith("box\tAlready Running\t")) {
            EXPECT_EQ(child.exitStatus(), 1) << qPrintable(lines.join('\n'));
        }
        return lines;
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

    // Twenty events, then a writer killed after 50 more commits, which are in the log beside
    // the file; then a page of the file is zeroed.
    void makeDamagedFileWithLog() {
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
    }
    // Three events, then a transaction cut by a crash, and a page it never touched zeroed:
    // playing the journal back leaves the file damaged.
    void makeDamagedFileWithHotJournal() {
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
        overwriteBytes(db(), (framesRoot - 1) * 1024, QByteArray(1024, '\0'));
    }
    // Another program's file, cut in the middle of a transaction, with its journal.
    void makeForeignFileWithHotJournal() {
        Database::close();
        QFile::remove(db());
        sqliteShell(db(),
                    QStringLiteral("CREATE TABLE recipes (name TEXT, steps TEXT);\n"
                                   "INSERT INTO recipes VALUES ('Bread', 'Knead, rise, bake');"));
        crashInTransaction(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO recipes SELECT 'Soup ' || i, hex(zeroblob(100)) FROM n;"));
    }
    // A new file of the program's filled by `fill`, left as a kill leaves it: every commit in
    // the log, none written back into the file.
    void makeFileLeftByAKill(const std::function<void()>& fill) {
        Database::close();
        for (const char* suffix : {"", "-wal", "-journal"})
            QFile::remove(db() + QLatin1String(suffix));
        Database::open(db());
        fill();
        const QByteArray file = fileBytes(db());
        const QByteArray log = fileBytes(db() + "-wal");
        Database::close();
        writeBytes(db(), file);
        writeBytes(db() + "-wal", log);
        ASSERT_GT(log.size(), 0);
    }
    // Moves the database file and what lies beside it into a folder of their own and puts a
    // link in the file's place; returns the file the link leads to.
    QString moveBehindLink() {
        Database::close();
        const QString target = dataFile(QStringLiteral("Elsewhere/bowling.sqlite"));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            if (QFileInfo::exists(db() + QLatin1String(suffix))) {
                EXPECT_TRUE(
                    QFile::rename(db() + QLatin1String(suffix), target + QLatin1String(suffix)));
            }
        }
        EXPECT_TRUE(QFile::link(target, db()));
        return target;
    }
};
