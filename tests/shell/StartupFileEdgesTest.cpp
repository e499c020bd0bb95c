// Start-up at the edges of the database file, each in a process of its own: a file reached
// through a link, an empty file beside a log, a data folder the user cannot write, a log the
// user cannot read, and a temporary folder too small for the copy the file is tested on. A
// refused file is named in one box and left byte for byte with everything beside it; a log is
// never dropped.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "RefusedDatabaseFixture.h"
#include "SmallDisk.h"

namespace {

class StartupFileEdgesTest : public RefusedDatabaseTest {
protected:
    // A new database file in the data folder, with nothing beside it or in place of it.
    void startAfresh() {
        Database::close();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(db() + QLatin1String(suffix));
        QDir(dataFile(QStringLiteral("Elsewhere"))).removeRecursively();
        Database::open(db());
    }
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Makes a file or folder belong to the user nobody, when the tests run as the superuser:
    // a child run as nobody may then do with it what its rights allow.
    static void giveToNobody(const QString& path) {
        if (!superuser())
            return;
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    static bool superuser() { return ::geteuid() == 0; }
    QString cannotBeOpened() const {
        return "box\tDatabase File\tThe database file cannot be opened:|" + db() + "|";
    }
};

// Another program's file and damaged files, reached through a link, with a hot journal or a log
// beside the file the link leads to, or with nothing beside it: one box names the link and its
// file, and what lies beside that file; the program ends; the file and everything beside it stay
// byte for byte, and nothing new is left there.
TEST_F(StartupFileEdgesTest, FileBehindALinkIsTestedWhereItLiesAndLeftByteForByte) {
    enum Shape { ForeignWithJournal, DamagedWithJournal, DamagedWithLog, DamagedWithoutLog };
    for (const Shape shape :
         {ForeignWithJournal, DamagedWithJournal, DamagedWithLog, DamagedWithoutLog}) {
        SCOPED_TRACE(int(shape));
        startAfresh();
        if (shape == ForeignWithJournal)
            makeForeignFileWithHotJournal();
        else if (shape == DamagedWithJournal)
            makeDamagedFileWithHotJournal();
        else
            makeDamagedFileWithLog();
        ASSERT_FALSE(HasFatalFailure());
        if (shape == DamagedWithoutLog) {
            ASSERT_TRUE(QFile::remove(db() + "-wal"));
        }
        const QString target = moveBehindLink();
        const QStringList before = filesBeside(target);
        const QStringList besideBefore = filesIn(QFileInfo(target).path());

        const QStringList lines = startUp(DataFolder::path());

        if (shape == ForeignWithJournal) {
            EXPECT_EQ(lines, foreignFileBoxAndEnd(target));
        } else if (shape == DamagedWithJournal) {
            expectDamagedBoxAndEnd(lines, "-journal", "undoes a change that was cut short", target);
        } else if (shape == DamagedWithLog) {
            expectDamagedBoxAndEnd(lines, "-wal", "holds its last changes", target);
        } else {
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(
                lines[0].startsWith("box\tDatabase Damaged\tThe database file is damaged, "
                                    "or it is not a Lanekeep database:|" +
                                    named(target)))
                << qPrintable(lines[0]);
            EXPECT_TRUE(
                lines[0].endsWith("|Keep a copy of the file as it is now before anything "
                                  "else is done with it."))
                << qPrintable(lines[0]);
        }
        EXPECT_EQ(filesBeside(target), before);
        EXPECT_EQ(filesIn(QFileInfo(target).path()), besideBefore);
        EXPECT_EQ(QFileInfo(db()).symLinkTarget(), target);
    }
}

// An empty database file beside the log that a kill left with every commit of the program's
// database: the program runs with all 50 events, every game and frame. Beside the log of another
// program's database, or of the last changes only of a file that was emptied since, or the
// journal of a change cut short in a file emptied since, the file is refused and both stay byte
// for byte. A log of a first start killed before its first commit holds nothing: the file is a
// new database.
TEST_F(StartupFileEdgesTest, EmptyFileBesideALogIsTestedAndTheLogNeverDropped) {
    enum Shape { Ours, AnotherProgramsLog, LastChangesOnly, JournalOfACutChange, NoCommit };
    for (const Shape shape :
         {Ours, AnotherProgramsLog, LastChangesOnly, JournalOfACutChange, NoCommit}) {
        SCOPED_TRACE(int(shape));
        startAfresh();
        if (shape == Ours || shape == NoCommit)
            makeFileLeftByAKill([] { addEventsWithGames(50); });
        else if (shape == AnotherProgramsLog)
            makeFileLeftByAKill([this] {
                for (const char* statement :
                     {"DROP TABLE tblFrameInfo", "DROP TABLE tblGameInfo",
                      "DROP TABLE tblEventInfo", "CREATE TABLE recipes (name TEXT, steps TEXT)",
                      "INSERT INTO recipes VALUES ('Bread', 'Knead, rise, bake')"})
                    sql(QString::fromLatin1(statement));
            });
        else if (shape == LastChangesOnly)
            makeDamagedFileWithLog();
        else
            makeDamagedFileWithHotJournal();
        ASSERT_FALSE(HasFatalFailure());
        if (shape == NoCommit) {
            // The log's header and its first page, which no commit follows.
            const QByteArray log = fileBytes(db() + "-wal").left(32 + 24 + 1024);
            ASSERT_EQ(log.mid(32 + 4, 4), QByteArray(4, '\0'));
            writeBytes(db() + "-wal", log);
        }
        writeBytes(db(), QByteArray());
        ASSERT_EQ(QFileInfo(db()).size(), 0);
        const char* beside = shape == JournalOfACutChange ? "-journal" : "-wal";
        ASSERT_GT(QFileInfo(db() + QLatin1String(beside)).size(), 0);
        const QStringList before = filesBeside();

        StartupChild child;
        child.start(DataFolder::path());
        const QStringList lines = child.lines();
        child.stop();

        if (shape == AnotherProgramsLog) {
            EXPECT_EQ(lines, foreignFileBoxAndEnd());
        } else if (shape == LastChangesOnly) {
            expectDamagedBoxAndEnd(lines, "-wal", "holds its last changes");
        } else if (shape == JournalOfACutChange) {
            expectDamagedBoxAndEnd(lines, "-journal", "undoes a change that was cut short");
        }
        if (shape != Ours && shape != NoCommit) {
            EXPECT_EQ(filesBeside(), before);
            continue;
        }
        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines[0].startsWith("box\tDatabase Check\t")) << qPrintable(lines[0]);
        EXPECT_EQ(lines[1], shape == Ours ? "running\t50" : "running\t0");
        if (shape == NoCommit)
            continue;
        Database::open(db());
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblEventInfo")), 50);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblGameInfo")), 150);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblFrameInfo")), 1500);
    }
}

// A first start killed by the system at each write, data sync and file sync it makes: the next
// start finds no fault in what was left (an empty file, a journal, a log without a commit) and
// runs on a new database, without a word but its question.
TEST_F(StartupFileEdgesTest, FirstStartKilledAtAnyWriteOrSyncLeavesANewDatabase) {
    if (QProcess::execute(
            QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "strace cannot trace a child here";
    int kills = 0;
    for (const char* call : {"pwrite64", "fdatasync", "fsync"}) {
        for (int when = 1;; ++when) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(when).toStdString());
            const QString folder =
                dataFile(QStringLiteral("first-%1-%2").arg(QLatin1String(call)).arg(when));
            if (!killedStartAt(folder, call, when))
                break;  // fewer such calls than `when`: it ran to the end
            ASSERT_FALSE(HasFailure());
            ++kills;

            StartupChild again;
            again.start(folder);
            const QStringList lines = again.lines();
            ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
            EXPECT_TRUE(lines[0].startsWith("box\tDatabase Check\t")) << qPrintable(lines[0]);
            EXPECT_EQ(lines[1], "running\t0");
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(kills, 20);
}

// A log or journal that the engine cannot read as its own would be dropped unread when the file
// is opened: an empty file beside a log of random bytes, beside the log of 50 events whose header
// was zeroed, beside a log cut inside its header, beside a journal of random bytes; a whole file
// beside a log of random bytes; and a log of random bytes whose file is gone. One box names the
// file and the log, the program ends with a failure status, and both stay byte for byte.
TEST_F(StartupFileEdgesTest, LogTheEngineCannotReadIsRefusedWithTheFileAndBothKept) {
    enum Shape { RandomLog, ZeroedLogHeader, LogCutInItsHeader, RandomJournal, WholeFile, NoFile };
    for (const Shape shape :
         {RandomLog, ZeroedLogHeader, LogCutInItsHeader, RandomJournal, WholeFile, NoFile}) {
        SCOPED_TRACE(int(shape));
        startAfresh();
        makeFileLeftByAKill([] { addEventsWithGames(50); });
        ASSERT_FALSE(HasFatalFailure());
        const QString log = db() + "-wal";
        const QString journal = db() + "-journal";
        if (shape == RandomLog || shape == WholeFile || shape == NoFile) {
            writeBytes(log, randomBytes(20000));
        } else if (shape == ZeroedLogHeader) {
            overwriteBytes(log, 0, QByteArray(32, '\0'));
        } else if (shape == LogCutInItsHeader) {
            writeBytes(log, fileBytes(log).left(20));
        } else {
            ASSERT_TRUE(QFile::remove(log));
            writeBytes(journal, randomBytes(20000));
        }
        if (shape == NoFile)
            ASSERT_TRUE(QFile::remove(db()));
        else if (shape != WholeFile)
            writeBytes(db(), QByteArray());
        const QStringList before = filesBeside();

        const QStringList lines = startUp(DataFolder::path());

        const bool isJournal = shape == RandomJournal;
        const QString what = isJournal ? "the rollback journal beside it holds no header that "
                                         "the engine reads as a journal's, so the change it may "
                                         "undo cannot be read: opening the file would throw the "
                                         "journal away."
                                       : "the log beside it holds no header that the engine "
                                         "reads as a log's, so the changes it may hold cannot be "
                                         "read: opening the file would throw the log away.";
        const QString keep = shape == NoFile
                                 ? "|Keep a copy of the file beside it as it is now before "
                                   "anything else is done with it,|" +
                                       log + "|which may hold its last changes."
                                 : "|Keep a copy of the file as it is now before anything else "
                                   "is done with it, together with the file beside it,|" +
                                       (isJournal ? journal : log) + "|which " +
                                       (isJournal ? "may undo a change that was cut short"
                                                  : "may hold its last changes") +
                                       " and belongs to it: copy, move or remove the two only "
                                       "together.";
        EXPECT_EQ(lines,
                  (QStringList{"box\tDatabase Damaged\tThe database file is damaged, or it is "
                               "not a Lanekeep database:|" +
                                   db() + "|" +
                                   (shape == WholeFile ? "T" + what.mid(1)
                                    : shape == NoFile  ? "The file does not exist, and " + what
                                                       : "The file is empty, and " + what) +
                                   "|Lanekeep ends without changing anything in the file." + keep,
                               "ended"}));
        EXPECT_EQ(filesBeside(), before);
    }
}

// What the program would open as its database, or beside it as its log or journal, is no
// regular file: a FIFO (which blocked start-up for good), a folder, a device of the test's own,
// a link to a folder or a FIFO, one whose ".." leads up out of the folder a linked folder leads
// to, a link into a folder that does not exist or under a FIFO, a loop of links, and a log or
// journal that is a folder, a link, a FIFO or a device. One box names the file and what it is,
// the program ends with a failure status, and everything stays what it was.
TEST_F(StartupFileEdgesTest, PathThatIsNoRegularFileIsNamedWithWhatItIs) {
    const QString elsewhere = dataFile(QStringLiteral("Elsewhere"));
    const QString folder = elsewhere + "/folder";
    const QString fifo = elsewhere + "/fifo";
    const QString missing = elsewhere + "/Missing/bowling.sqlite";
    const QString log = db() + "-wal";
    const QString journal = db() + "-journal";
    auto accessError = [](const QString& path, const QString& what) {
        return "Path/File access error: " + path + " (It is " + what + ", not a regular file)";
    };
    auto besideError = [](const char* which, const QString& path, const QString& what) {
        return QStringLiteral(
                   "The %1 beside the database file cannot be used: %2 (It is %3, "
                   "not a regular file)")
            .arg(QLatin1String(which), path, what);
    };
    const struct {
        const char* name;
        std::function<bool()> make;  // false when it cannot be made here
        QString lines;               // what the box says between the file's name and the end
    } cases[] = {
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(db()).constData(), 0644) == 0; },
         accessError(db(), "a FIFO")},
        {"folder", [&] { return QDir().mkdir(db()); }, accessError(db(), "a folder")},
        {"device",
         [&] {
             return ::mknod(QFile::encodeName(db()).constData(), S_IFCHR | 0666, ::makedev(1, 3)) ==
                    0;
         },
         accessError(db(), "a character device")},
        {"link to a folder", [&] { return QFile::link(folder, db()); },
         "It is a link to a folder, not to a file:|" + folder + "|" +
             accessError(folder, "a folder")},
        {"link to a FIFO", [&] { return QFile::link(fifo, db()); },
         "It is a link to a FIFO, not to a file:|" + fifo + "|" + accessError(fifo, "a FIFO")},
        {"link up out of a linked folder",
         [&] {
             return QFile::link(folder, db() + ".2") &&
                    QFile::link("Lanekeep_DB.sqlite.2/../folder", db());
         },
         "It is a link to a folder, not to a file:|" + folder + "|" +
             accessError(folder, "a folder")},
        {"link into a missing folder", [&] { return QFile::link(missing, db()); },
         "It is a link to the file|" + missing +
             "|which does not exist, in a folder that does not exist either.|The folder " +
             elsewhere + "/Missing cannot be written: No such file or directory.|Path not found: " +
             elsewhere + "/Missing"},
        {"link under a FIFO", [&] { return QFile::link(fifo + "/bowling.sqlite", db()); },
         "It is a link to the file|" + fifo +
             "/bowling.sqlite|which does not exist, under a path that is no folder.|" + fifo +
             " is a FIFO, not a folder.|Path not found: " + fifo},
        {"loop of links",
         [&] { return QFile::link(db() + ".2", db()) && QFile::link(db(), db() + ".2"); },
         "It is a link that leads round in a loop, never to a file.|" +
             QStringLiteral("Path/File access error: %1 (Too many levels of symbolic links)")
                 .arg(db())},
        {"log that is a folder", [&] { return QDir().mkdir(log); },
         besideError("log", log, "a folder")},
        {"log that is a link", [&] { return QFile::link(elsewhere + "/log", log); },
         besideError("log", log, "a link")},
        {"log that is a FIFO",
         [&] { return ::mkfifo(QFile::encodeName(log).constData(), 0644) == 0; },
         besideError("log", log, "a FIFO")},
        {"journal that is a device",
         [&] {
             return ::mknod(QFile::encodeName(journal).constData(), S_IFCHR | 0666,
                            ::makedev(1, 3)) == 0;
         },
         besideError("rollback journal", journal, "a character device")},
        {"journal that is a folder", [&] { return QDir().mkdir(journal); },
         besideError("rollback journal", journal, "a folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Database::close();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        writeBytes(elsewhere + "/log", fileBytes(db()));
        // The file itself gives way to what is tested in its place; beside it, it stays sound.
        if (!QByteArray(c.name).startsWith("log") && !QByteArray(c.name).startsWith("journal")) {
            ASSERT_TRUE(QFile::remove(db()));
        }
        if (!c.make()) {
            EXPECT_NE(::geteuid(), 0u) << "only the superuser may fail to make a device";
            continue;
        }
        writeBytes(dataFile(QStringLiteral("lanekeep.lock")), QByteArray());
        auto shapes = [&] {
            QStringList out;
            for (const QString& dir : {DataFolder::path(), elsewhere})
                for (const QFileInfo& f : QDir(dir).entryInfoList(
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                    struct stat st {};
                    ::lstat(QFile::encodeName(f.filePath()).constData(), &st);
                    out << QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(f.filePath())
                               .arg(st.st_mode)
                               .arg(st.st_rdev)
                               .arg(f.symLinkTarget(),
                                    f.isFile()
                                        ? QString::fromLatin1(fileBytes(f.filePath()).toBase64())
                                        : QString());
                }
            return out;
        };
        const QStringList before = shapes();

        const QStringList lines = startUp(DataFolder::path());

        EXPECT_EQ(lines, (QStringList{"box\tDatabase File\tThe database file cannot be opened:|" +
                                          db() + "|" + c.lines +
                                          "|Lanekeep ends without changing anything in the file.",
                                      "ended"}));
        EXPECT_EQ(shapes(), before);
        for (const char* suffix : {"", "-wal", "-journal", ".2"}) {
            const QString path = db() + QLatin1String(suffix);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
}

// An empty file beside the log of 20 events, in a data folder the user may write but not read,
// so that it cannot be synced after the file is given the database the log holds: the file is
// in place and whole, as the next start would find it, so it is used, and the box says what was
// not made sure of. The log stays byte for byte.
TEST_F(StartupFileEdgesTest,
       EmptyFileGivenItsLogsDatabaseInAFolderThatCannotBeSyncedIsUsedAndSaidSo) {
    if (!superuser())
        GTEST_SKIP() << "only the superuser can run the start-up as another user";
    const QString folder = DataFolder::path();
    const auto permissions = QFile::permissions(folder);
    startAfresh();
    makeFileLeftByAKill([] { addEventsWithGames(20); });
    ASSERT_FALSE(HasFatalFailure());
    writeBytes(db(), QByteArray());
    const QByteArray log = fileBytes(db() + "-wal");
    for (const char* suffix : {"", "-wal"})
        giveToNobody(db() + QLatin1String(suffix));
    ASSERT_TRUE(QFile::setPermissions(
        folder, QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther));
    const QStringList lines = startUp(folder, true);
    QFile::setPermissions(folder, permissions);

    ASSERT_GE(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0], "box\tDatabase File\tThe database file " + db() +
                            " was empty, and was given the database that the log beside it holds, "
                            "but its folder " +
                            folder +
                            " could not be synced (Permission denied): a power cut may still "
                            "leave the file empty beside its log, and Lanekeep then does this "
                            "again at its next start.");
    EXPECT_EQ(lines.last(), "running\t20");
    EXPECT_EQ(fileBytes(db() + "-wal"), log);
    Database::open(db());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblFrameInfo")), 600);
}

// A data folder that is itself a link: the box says that the file lies in a folder reached
// through one, and which file it is; or, when the link leads nowhere (a disk not mounted), the
// folder and where it leads, and nothing is made there.
TEST_F(StartupFileEdgesTest, DataFolderThatIsALinkIsSaidInTheBox) {
    Database::close();
    const QString real = dataFile(QStringLiteral("Real"));
    const QString linked = dataFile(QStringLiteral("Linked"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, linked));
    writeBytes(real + "/Lanekeep_DB.sqlite", randomBytes(30000));

    QStringList lines = startUp(linked);

    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith(
        "box\tDatabase Damaged\tThe database file is damaged, or it is not a Lanekeep "
        "database:|" +
        linked + "/Lanekeep_DB.sqlite|It lies in a folder reached through a link: it is the file|" +
        real + "/Lanekeep_DB.sqlite|"))
        << qPrintable(lines[0]);

    const QString unmounted = dataFile(QStringLiteral("Unmounted"));
    ASSERT_TRUE(QDir().mkpath(unmounted));
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QFile::link(unmounted + "/Lanekeep", linked));

    lines = startUp(linked);

    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith(cannotBeOpened().replace(db(), linked + "/Lanekeep_DB.sqlite") +
                                    "It lies in the folder " + linked + ", a link to|" + unmounted +
                                    "/Lanekeep|which does not exist.|"))
        << qPrintable(lines[0]);
    EXPECT_EQ(filesIn(unmounted), QStringList());
}

// The start-up test's copies go into the temporary folder that TMPDIR names, or nowhere: one
// that does not exist, or is a file, is named with the system's reason, and nothing is copied
// into the folder the program was started from (the root folder, as a desktop starts it) or
// anywhere else; the file and its log stay byte for byte.
TEST_F(StartupFileEdgesTest, TemporaryFolderThatIsMissingOrAFileIsNamedWithItsReason) {
    const QString work = dataFile(QStringLiteral("Work"));
    const QString named = dataFile(QStringLiteral("Temporary"));
    for (const bool isFile : {false, true}) {
        SCOPED_TRACE(isFile ? "a file" : "missing");
        startAfresh();
        makeFileLeftByAKill([] { addEventsWithGames(50); });
        ASSERT_FALSE(HasFatalFailure());
        writeBytes(db(), QByteArray());
        QFile::remove(named);
        if (isFile)
            writeBytes(named, "not a folder");
        ASSERT_TRUE(QDir().mkpath(work));
        const QStringList before = filesBeside();

        StartupChild child;
        child.setTemporaryFolder(named);
        child.setWorkingFolder(work);
        child.start(DataFolder::path());
        const QStringList lines = child.lines();

        EXPECT_EQ(lines,
                  (QStringList{cannotBeOpened() +
                                   "The file is tested on a copy, so that what lies beside it is "
                                   "not written into it, and the temporary folder " +
                                   named + " cannot hold the copy: " +
                                   (isFile ? "Not a directory" : "No such file or directory") +
                                   ".|Lanekeep ends without changing anything in the file.",
                               "ended"}));
        EXPECT_EQ(child.exitStatus(), 1);
        EXPECT_EQ(filesBeside(), before);
        EXPECT_EQ(filesIn(work), QStringList());
        EXPECT_EQ(QFileInfo(named).isFile(), isFile);
        EXPECT_EQ(QFileInfo::exists(named), isFile);
    }
}

// A data folder the user may read but not write, holding a database file he may write, with the
// log that a kill left beside it and without one: the same one box names the file and the
// folder, the program ends, and the file and its log stay byte for byte.
TEST_F(StartupFileEdgesTest, FolderTheUserCannotWriteIsRefusedAlikeWithOrWithoutALog) {
    const QString folder = DataFolder::path();
    const auto permissions = QFile::permissions(folder);
    QStringList boxes;
    for (const bool log : {true, false}) {
        SCOPED_TRACE(log ? "with a log" : "without a log");
        startAfresh();
        if (log) {
            makeFileLeftByAKill([] { addEventsWithGames(3); });
        } else {
            addEventsWithGames(3);
            Database::close();
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(QFileInfo::exists(db() + "-wal"), log);
        for (const char* suffix : {"", "-wal"})
            if (QFileInfo::exists(db() + QLatin1String(suffix)))
                giveToNobody(db() + QLatin1String(suffix));
        const QStringList before = filesBeside();
        const QStringList inFolder = filesIn(folder);
        // The superuser writes anywhere: the start-up then runs as nobody, who owns the files.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther));
        const QStringList lines = startUp(folder, superuser());
        QFile::setPermissions(folder, permissions);

        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines[0].startsWith(cannotBeOpened() + "The folder " + folder +
                                        " cannot be written: Permission denied.|"))
            << qPrintable(lines[0]);
        EXPECT_TRUE(lines[0].endsWith("|Lanekeep ends without changing anything in the file."));
        EXPECT_EQ(lines[1], "ended");
        EXPECT_EQ(filesBeside(), before);
        EXPECT_EQ(filesIn(folder), inFolder);
        boxes << lines[0];
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], boxes[1]);
}

// A log beside the file that the user may not read: the box names the log and the reason, the
// program ends, and both files stay byte for byte.
TEST_F(StartupFileEdgesTest, LogTheUserCannotReadIsNamedWithItsReason) {
    makeFileLeftByAKill([] { addEventsWithGames(3); });
    ASSERT_FALSE(HasFatalFailure());
    const QString folder = DataFolder::path();
    const auto permissions = QFile::permissions(folder);
    giveToNobody(db());
    giveToNobody(db() + "-wal");
    ASSERT_TRUE(QFile::setPermissions(db() + "-wal", QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    const QStringList before = filesBeside();

    const QStringList lines = startUp(folder, superuser());
    QFile::setPermissions(folder, permissions);

    EXPECT_EQ(lines, (QStringList{cannotBeOpened() +
                                      "The log beside the database file cannot be read: " + db() +
                                      "-wal (Permission denied)|Lanekeep ends without changing "
                                      "anything in the file.",
                                  "ended"}));
    EXPECT_EQ(filesBeside(), before);
}

// A database with a hot journal, and an empty file beside a log, are tested on a copy in the
// temporary folder. With that folder full, or with room for part of the copy, or for the copies
// but not for the log written into the copy, the box names that folder and the system's reason,
// not the database; the file and what lies beside it stay as they were, and the temporary folder
// is left as it was found. Only the superuser can give the test a file system of its own.
TEST_F(StartupFileEdgesTest, TemporaryFolderTooSmallForTheTestIsNamedWithTheSystemsReason) {
    SmallDisk roomy;
    // Room for a file's bytes, and for the one file entry the folder has in use already.
    SmallDisk fewEntries("size=4m,nr_inodes=3");
    if (!roomy.mounted() || !fewEntries.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here";
    enum Shape { HotJournal, EmptyFileBesideALog };
    enum Room { None, PartOfTheCopy, CopiesButNotTheLogWrittenIn, NoFreeFileEntry };
    const struct {
        Shape shape;
        Room room;
    } cases[] = {{HotJournal, None},
                 {HotJournal, PartOfTheCopy},
                 {EmptyFileBesideALog, PartOfTheCopy},
                 {EmptyFileBesideALog, CopiesButNotTheLogWrittenIn},
                 {EmptyFileBesideALog, NoFreeFileEntry}};
    for (const auto& c : cases) {
        SmallDisk& temporary = c.room == NoFreeFileEntry ? fewEntries : roomy;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.shape).arg(c.room).toStdString());
        startAfresh();
        if (c.shape == HotJournal) {
            addEventsWithGames(3);
            Database::close();
            crashInTransaction(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO tblEventInfo (fldEventName, fldComment, fldHHRecordID) "
                "SELECT 'Cut ' || i, hex(zeroblob(100)), 'NONE' FROM n;"));
        } else {
            makeFileLeftByAKill([] { addEventsWithGames(50); });
            writeBytes(db(), QByteArray());
        }
        ASSERT_FALSE(HasFatalFailure());
        const qint64 copied =
            c.shape == HotJournal ? QFileInfo(db()).size() : QFileInfo(db() + "-wal").size();
        constexpr qint64 Part = 16 * 1024;
        ASSERT_GT(copied, 4 * Part);
        temporary.clear();
        qint64 room = c.room == PartOfTheCopy ? Part : 0;
        // The log's copy in whole blocks of the disk, a block for the empty database it is read
        // over, and three more: far less than the database the log holds.
        if (c.room == CopiesButNotTheLogWrittenIn)
            room = (copied + 4095) / 4096 * 4096 + 16 * 1024;
        if (c.room != NoFreeFileEntry)
            temporary.leaveRoom(room);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before = filesBeside();

        StartupChild child;
        child.setTemporaryFolder(temporary.path());
        child.start(DataFolder::path());
        const QStringList lines = child.lines();

        EXPECT_EQ(lines.join('\n').toStdString(),
                  (cannotBeOpened() +
                   "The file is tested on a copy, so that what lies beside it is not written "
                   "into it, and the temporary folder " +
                   temporary.path() +
                   " cannot hold the copy: No space left on device.|Lanekeep ends without "
                   "changing anything in the file.\nended")
                      .toStdString());
        EXPECT_EQ(filesBeside(), before);
        EXPECT_EQ(filesIn(temporary.path()),
                  c.room == NoFreeFileEntry ? QStringList() : QStringList{"filler"});
    }
}

}  // namespace
