#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "SmallDisk.h"
#include "StartupChild.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/DatabaseEngine.h"
#include "platform/InstanceLock.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/LKP_Startup.h"

namespace {

// Notes, as each box is shown, whether the configuration file exists, which screens are
// loaded and what the pointer looks like.
class StepWatch : public ScriptedDialogs {
public:
    explicit StepWatch(QString configPath) : configPath_(std::move(configPath)) {}
    int messageBox(const MessageBoxRequest& request) override {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        steps << QStringLiteral("%1: config %2, screens [%3], %4")
                     .arg(request.title,
                          QFileInfo::exists(configPath_) ? QStringLiteral("written")
                                                         : QStringLiteral("missing"),
                          Screens::loaded().join(QLatin1Char(' ')),
                          pointer ? QStringLiteral("hourglass") : QStringLiteral("arrow"));
        return ScriptedDialogs::messageBox(request);
    }
    QStringList steps;

private:
    QString configPath_;
};

class StartupTest : public LanekeepTest {
protected:
    QString configPath() const { return dataFile(QString::fromLatin1(ConfigFileName)); }
    QString lockPath() const { return locks_.filePath(QStringLiteral("lanekeep.lock")); }

    void expectCheckQuestion(int answer) {
        dialogs_->expectBox(QStringLiteral("Database Check"), answer);
    }
    void expectMainMenuShown() {
        EXPECT_EQ(Screens::stack(), QStringList{"frmMain"});
        ASSERT_TRUE(Screens::find("frmMain"));
        EXPECT_TRUE(Screens::find("frmMain")->isVisible());
    }

    QTemporaryDir locks_;
};

TEST_F(StartupTest, FirstStartWritesAFreshConfigurationAndAsksForTheCheck) {
    lkp.TodayDate = QDate();
    lkp.HHType = QStringLiteral("left over");
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));

    EXPECT_EQ(fileBytes(configPath()), fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
    EXPECT_EQ(lkp.HHType, "");
    EXPECT_EQ(lkp.TodayDate, QDate::currentDate());
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    const MessageBoxRequest question = dialogs_->messages()[0];
    EXPECT_EQ(question.text,
              "Check database consistency?\nThis could take a few minutes, depending on the size "
              "of your database.");
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.defaultButton, MsgDefault::First);
    // No answered: straight to the main menu, nothing checked.
    EXPECT_FALSE(QFileInfo::exists(dataFile(QString::fromLatin1(DbReportFileName))));
    expectMainMenuShown();
}

TEST_F(StartupTest, ConfigurationNamingAHandheldIsReadAndNotRewritten) {
    const QByteArray palm = fileBytes(testDataFile("shell/lnkpcfg-palm.conf"));
    writeBytes(configPath(), palm);
    const QDateTime written(QDate(2005, 6, 1), QTime(8, 0));
    {
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));

    EXPECT_EQ(lkp.HHType, "Palm");
    EXPECT_EQ(lkp.HHSyncDir, "C:\\Palm\\Café User\\");
    EXPECT_EQ(fileBytes(configPath()), palm);
    EXPECT_EQ(QFileInfo(configPath()).lastModified(), written);
    expectMainMenuShown();
}

TEST_F(StartupTest, YesRunsTheCheckAfterTheConfigurationAndBeforeTheMainMenu) {
    StepWatch watch(configPath());
    watch.expectBox(QStringLiteral("Database Check"), MsgAnswer::Yes);
    watch.expectBox(QStringLiteral("No Events"));
    watch.expectBox(QStringLiteral("Check Complete"));
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_TRUE(QFileInfo::exists(dataFile(QString::fromLatin1(DbReportFileName))));
    // At start-up the check runs with the pointer as it is.
    EXPECT_EQ(watch.steps.join(QLatin1Char('\n')),
              "Database Check: config written, screens [], arrow\n"
              "No Events: config written, screens [], arrow\n"
              "Check Complete: config written, screens [], arrow");
    expectMainMenuShown();
}

TEST_F(StartupTest, MissingDataFolderIsCreatedWithAFreshConfiguration) {
    const QString folder = locks_.filePath(QStringLiteral("new/Lanekeep"));
    DataFolder::setOverride(folder);
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/lnkpcfg.conf")),
              fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
    expectMainMenuShown();
}

// A transaction that cannot be ended is undone by closing the file; when the file cannot be
// opened again after that, the user is told once that nothing more can be stored, and the
// program ends with a failure status.
TEST_F(StartupTest, AFileThatCannotBeOpenedAgainAfterAStuckTransactionEndsTheProgram) {
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    ASSERT_TRUE(Main(instance));
    const QString path = Database::path();
    ASSERT_EQ(sqlite3_exec(Database::Engine::connection(), "BEGIN", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(QFile::rename(path, path + ".kept"));
    ASSERT_TRUE(QDir().mkdir(path));
    dialogs_->expectBox(QStringLiteral("Database File"));
    EXPECT_NE(errorNumberOf([] { Database::Transaction t; }), 0);
    EXPECT_NE(errorNumberOf([] { Database::Transaction t; }), 0);
    ASSERT_EQ(dialogs_->messages().size(), 2u);
    const MessageBoxRequest box = dialogs_->messages()[1];
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("Lanekeep could not end a transaction on the database file, nor open the "
                       "file again:\n%1\n")
            .arg(path)))
        << qPrintable(box.text);
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(
        "\nWhat was not yet stored is undone, and nothing more can be stored. Lanekeep ends.")))
        << qPrintable(box.text);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_TRUE(dialogs_->programEnded());
    EXPECT_TRUE(dialogs_->programFailed());
    Database::setLostHandler({});
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(path + ".kept", path));
}

// The same at the check offered at start-up, before the main menu: the transaction the check
// begins cannot be, and the file cannot be opened again. Every box is answered as it comes.
TEST_F(StartupTest, AFileLostDuringTheCheckAtStartUpEndsTheProgram) {
    class LostAtTheCheck : public ScriptedDialogs {
    public:
        int messageBox(const MessageBoxRequest& request) override {
            boxes.push_back(request);
            if (request.title != QLatin1String("Database Check"))
                return MsgAnswer::OK;
            // Left open by what came before, with the file gone from under it.
            const QString path = Database::path();
            EXPECT_EQ(
                sqlite3_exec(Database::Engine::connection(), "BEGIN", nullptr, nullptr, nullptr),
                SQLITE_OK);
            EXPECT_TRUE(QFile::rename(path, path + ".kept"));
            EXPECT_TRUE(QDir().mkdir(path));
            return MsgAnswer::Yes;
        }
        std::vector<MessageBoxRequest> boxes;
    };
    const QString path = Database::path();
    InstanceLock instance(lockPath());
    {
        LostAtTheCheck dialogs;
        Main(instance);
        Database::setLostHandler({});
        ASSERT_TRUE(QDir().rmdir(path));
        ASSERT_TRUE(QFile::rename(path + ".kept", path));
        const auto lost = std::find_if(dialogs.boxes.begin(), dialogs.boxes.end(), [](auto& b) {
            return b.text.endsWith(QStringLiteral("nothing more can be stored. Lanekeep ends."));
        });
        ASSERT_NE(lost, dialogs.boxes.end());
        EXPECT_EQ(lost->title, "Database File");
        EXPECT_TRUE(dialogs.programEnded());
        EXPECT_TRUE(dialogs.programFailed());
    }
}

TEST_F(StartupTest, ClosingAScreenByItsFrameAsksToExit) {
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    ASSERT_TRUE(Main(instance));
    Screen* menu = Screens::find("frmMain");
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::No, "Exit Lanekeep?");
    menu->close();
    EXPECT_FALSE(dialogs_->programEnded());
    EXPECT_TRUE(menu->isVisible());
    dialogs_->expectBox(QStringLiteral("Confirm - Exit"), MsgAnswer::Yes);
    menu->close();
    EXPECT_TRUE(dialogs_->programEnded());
    // The user's own end is no failure.
    EXPECT_FALSE(dialogs_->programFailed());
}

TEST_F(StartupTest, SecondStartShowsOnlyAlreadyRunningAndTouchesNothing) {
    InstanceLock running(lockPath());
    ASSERT_TRUE(running.acquire());
    addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    Database::close();  // everything is on disk; the bytes below are the whole database
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    const QByteArray before = fileBytes(db);
    const QStringList filesBefore = QDir(DataFolder::path()).entryList(QDir::Files);
    lkp.HHType = QStringLiteral("kept");

    dialogs_->expectBox(QStringLiteral("Already Running"));
    InstanceLock second(lockPath());
    EXPECT_FALSE(Main(second));

    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.text, "Lanekeep is already running.");
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.icon, MsgIcon::None);
    // The copy that runs goes on: this one's end is no failure.
    EXPECT_FALSE(dialogs_->programEnded());
    EXPECT_FALSE(Database::isOpen());
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_EQ(QDir(DataFolder::path()).entryList(QDir::Files), filesBefore);
    EXPECT_FALSE(QFileInfo::exists(configPath()));
    EXPECT_TRUE(Screens::loaded().isEmpty());
    // The running instance keeps its lock: a third start is refused as well.
    dialogs_->expectBox(QStringLiteral("Already Running"));
    InstanceLock third(lockPath());
    EXPECT_FALSE(Main(third));
}

TEST_F(StartupTest, ConfigurationThatCannotBeWrittenIsNamedAndStartUpGoesOn) {
    // The configuration file's name leads into a folder below a plain file, which can never be
    // made; the database beside it is sound.
    const QString blocker = locks_.filePath(QStringLiteral("not-a-folder"));
    writeBytes(blocker, "x");
    ASSERT_TRUE(QFile::link(blocker + QStringLiteral("/lnkpcfg.conf"), configPath()));
    dialogs_->expectBox(QStringLiteral("Configuration File"), MsgAnswer::OK, configPath());
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("could not be written"));
    EXPECT_EQ(lkp.HHType, "");
    EXPECT_EQ(lkp.HHSyncDir, "");
    expectMainMenuShown();
}

// A data folder that cannot be made: neither lock, nor configuration, nor database can be kept
// there. One box names the database file and why, and the program ends with a failure status.
TEST_F(StartupTest, DataFolderThatCannotBeMadeEndsWithOneBoxNamingTheFile) {
    const QString blocker = locks_.filePath(QStringLiteral("not-a-folder"));
    writeBytes(blocker, "x");
    Database::close();
    DataFolder::setOverride(blocker + QStringLiteral("/Lanekeep"));
    const QString db = blocker + QStringLiteral("/Lanekeep/Lanekeep_DB.sqlite");
    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK, db);
    InstanceLock instance(DataFolder::file(QStringLiteral("lanekeep.lock")));
    EXPECT_FALSE(Main(instance));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    const MessageBoxRequest box = dialogs_->messages()[0];
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_TRUE(box.text.contains("cannot be opened")) << qPrintable(box.text);
    EXPECT_TRUE(box.text.contains("Not a directory")) << qPrintable(box.text);
    EXPECT_TRUE(box.text.endsWith("Lanekeep ends without changing anything in the file."));
    EXPECT_TRUE(dialogs_->programFailed());
    EXPECT_FALSE(Database::isOpen());
    EXPECT_TRUE(Screens::loaded().isEmpty());
}

TEST_F(StartupTest, ConfigurationThatCannotBeReadIsNamedAndLeftAsItIs) {
    ASSERT_TRUE(QDir().mkpath(configPath()));
    dialogs_->expectBox(QStringLiteral("Configuration File"), MsgAnswer::OK, configPath());
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("could not be read"));
    EXPECT_TRUE(QFileInfo(configPath()).isDir());
    expectMainMenuShown();
}

// A damaged page and a foreign file: one box naming the file before any screen opens, the
// program ends, and the file is byte for byte as it was.
TEST_F(StartupTest, DamagedOrForeignDatabaseEndsTheProgramWithOneBoxAndUntouched) {
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    for (const char* shape : {"zeroed page", "random bytes"}) {
        SCOPED_TRACE(shape);
        if (QByteArray(shape) == "zeroed page") {
            Database::open(db);
            addEventsWithGames(20);
            Database::close();
            overwriteBytes(db, 1024, QByteArray(1024, '\0'));
        } else {
            Database::close();
            writeBytes(db, randomBytes(30000));
        }
        const QByteArray before = fileBytes(db);
        ScriptedDialogs boxes;
        boxes.expectBox(QStringLiteral("Database Damaged"), MsgAnswer::OK, db);
        InstanceLock instance(lockPath());
        EXPECT_FALSE(Main(instance));
        ASSERT_EQ(boxes.messages().size(), 1u);
        const MessageBoxRequest box = boxes.messages()[0];
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_TRUE(box.text.contains("Lanekeep ends without changing anything in the file."));
        EXPECT_TRUE(box.text.contains("Keep a copy of the file"));
        EXPECT_TRUE(boxes.programFailed());
        EXPECT_TRUE(Screens::loaded().isEmpty());
        EXPECT_FALSE(Database::isOpen());
        EXPECT_EQ(fileBytes(db), before);
        QFile::remove(db);
        QFile::remove(db + "-wal");
    }
}

// 200 events in a file nothing can be written to: said once at start-up, no check offered,
// and the main menu shows.
TEST_F(StartupTest, DatabaseThatCannotBeWrittenIsSaidOnceAndStartUpGoesOn) {
    addEventsWithGames(200);
    sql("PRAGMA query_only = 1");
    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK,
                        dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)));
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("cannot be written"));
    expectMainMenuShown();
}

// A folder or a FIFO where the lock file goes is named, never waited for nor written, and
// start-up goes on.
// A lock file that is a folder, a FIFO, or a link (to a file of the user's, which the lock would
// empty, or to nothing, where it would make one) is named, left as it is, and start-up goes on.
TEST_F(StartupTest, LockThatIsAFolderAFifoOrALinkIsNamedAndStartUpGoesOn) {
    const QString usersFile = locks_.filePath(QStringLiteral("notes.txt"));
    const struct {
        const char* name;
        std::function<bool()> make;
        const char* says;
    } cases[] = {
        {"folder", [&] { return QDir().mkpath(lockPath()); },
         "A folder stands where the lock file should be."},
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(lockPath()).constData(), 0444) == 0; },
         "The lock file is a FIFO, not a regular file."},
        {"link to a file", [&] { return QFile::link(usersFile, lockPath()); },
         "The lock file is a link, which is neither followed nor written through."},
        {"link to nothing", [&] { return QFile::link(usersFile + ".2", lockPath()); },
         "The lock file is a link, which is neither followed nor written through."},
    };
    writeBytes(usersFile, "the user's notes");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens::unloadAll();
        Database::close();
        ScriptedDialogs boxes;
        QDir(lockPath()).removeRecursively();
        QFile::remove(lockPath());
        ASSERT_TRUE(c.make());
        boxes.expectBox(QStringLiteral("Lock File"), MsgAnswer::OK, lockPath());
        boxes.expectBox(QStringLiteral("Database Check"), MsgAnswer::No);
        {
            InstanceLock instance(lockPath());
            EXPECT_TRUE(Main(instance));
        }
        EXPECT_TRUE(boxes.messages()[0].text.contains(c.says))
            << qPrintable(boxes.messages()[0].text);
        expectMainMenuShown();
        EXPECT_EQ(QFileInfo(lockPath()).isDir(), QByteArray(c.name) == "folder");
        EXPECT_EQ(fileBytes(usersFile), "the user's notes");
        EXPECT_FALSE(QFileInfo::exists(usersFile + ".2"));
    }
}

// A data folder the user may read but not write, as another user's folder is: the database
// cannot be used, and start-up says so in one box naming the file and why, then ends, leaving
// the folder as it was. With or without a configuration file, which is never reached.
// A lock file that can be taken but not written (a full disk): it is held, so that a second
// copy here is still kept out, and the box says what was not written and what follows from it,
// not that the lock could not be taken.
TEST_F(StartupTest, LockTakenButNotWrittenIsHeldAndSaidAsSuch) {
    SmallDisk disk("size=64k");
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here";
    const QString lock = disk.path() + QStringLiteral("/lanekeep.lock");
    writeBytes(lock, QByteArray());
    disk.leaveRoom(0);
    ASSERT_FALSE(HasFatalFailure());
    dialogs_->expectBox(QStringLiteral("Lock File"), MsgAnswer::OK,
                        "Lanekeep took its lock file, but could not write into it which copy "
                        "holds it:\n" +
                            lock +
                            "\nNo space left on device.\nA copy of Lanekeep started on another "
                            "computer that shares this folder may not see that this one runs.");
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lock);
    EXPECT_TRUE(Main(instance));
    EXPECT_EQ(instance.failure(), QString());
    InstanceLock second(lock);
    EXPECT_FALSE(second.acquire());
    expectMainMenuShown();
}

TEST_F(StartupTest, ReadOnlyDataFolderIsSaidOnceAndTheProgramEnds) {
    for (const bool config : {true, false}) {
        SCOPED_TRACE(config ? "configuration file present" : "no configuration file");
        addEventsWithGames(3);
        Database::close();
        if (config)
            writeBytes(configPath(), fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
        const QString folder = DataFolder::path();
        const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
        const QByteArray before = fileBytes(db);
        const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries);
        const auto permissions = QFile::permissions(folder);
        // The superuser writes anywhere: the start-up then runs as nobody, who may read here.
        const bool superuser = ::geteuid() == 0;
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther));
        StartupChild child;
        child.start(folder, superuser);
        const QStringList lines = child.lines();
        QFile::setPermissions(folder, permissions);

        ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join('\n'));
        const QStringList box = lines[0].split('\t');
        ASSERT_EQ(box.size(), 3);
        EXPECT_EQ(box[0], "box");
        EXPECT_EQ(box[1], "Database File");
        EXPECT_TRUE(box[2].startsWith("The database file cannot be opened:|" + db + "|"))
            << qPrintable(box[2]);
        EXPECT_TRUE(
            box[2].contains("The folder " + folder + " cannot be written: Permission denied."))
            << qPrintable(box[2]);
        EXPECT_TRUE(box[2].endsWith("Lanekeep ends without changing anything in the file."));
        EXPECT_EQ(lines[1], "ended");
        EXPECT_EQ(child.exitStatus(), 1);
        EXPECT_EQ(fileBytes(db), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries), filesBefore);

        QFile::remove(db);
        QFile::remove(configPath());
        Database::open(db);
    }
}

// A folder where the lock file goes keeps the lock from protecting anything: the first copy
// says so and runs with its database; the second finds the database held by the first, says
// that Lanekeep is already running, and ends. Once the first has ended, a copy runs again.
TEST_F(StartupTest, SecondCopyFindingTheDatabaseHeldSaysSoAndEnds) {
    addEventsWithGames(3);
    Database::close();
    const QString folder = DataFolder::path();
    const QString lock = dataFile(QStringLiteral("lanekeep.lock"));
    ASSERT_TRUE(QDir().mkpath(lock));
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));

    StartupChild first;
    first.start(folder);
    QStringList lines = first.lines();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines[0].startsWith("box\tLock File\t")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith("box\tDatabase Check\t")) << qPrintable(lines[1]);
    EXPECT_EQ(lines[2], "running\t3");

    StartupChild second;
    second.start(folder);
    EXPECT_EQ(second.lines(),
              (QStringList{QStringLiteral("box\tAlready Running\tLanekeep is already running.|"
                                          "It holds the database file %1 (process %2).")
                               .arg(db)
                               .arg(first.pid()),
                           "ended"}));
    EXPECT_EQ(second.exitStatus(), 0);

    first.stop();
    StartupChild third;
    third.start(folder);
    lines = third.lines();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[2], "running\t3");
}

// Another program holding the database file is named, and the program ends without touching it.
TEST_F(StartupTest, DatabaseHeldByAnotherProgramIsNamedAndTheProgramEnds) {
    Database::close();
    const QString db = dataFile(QString::fromLatin1(DataFolder::DatabaseFileName));
    QProcess writer;
    writer.start(QStringLiteral(LANEKEEP_CRASH_WRITER), {db, QStringLiteral("10000000")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Its first row is stored: from then on it holds the file.
    ASSERT_TRUE(writer.waitForReadyRead(30000));

    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK, db);
    InstanceLock instance(lockPath());
    EXPECT_FALSE(Main(instance));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_TRUE(dialogs_->messages()[0].text.startsWith(
        QStringLiteral("Another program, crash_writer (process %1), holds the database file:\n")
            .arg(writer.processId())))
        << qPrintable(dialogs_->messages()[0].text);
    EXPECT_TRUE(dialogs_->programFailed());
    EXPECT_FALSE(Database::isOpen());
    EXPECT_TRUE(Screens::loaded().isEmpty());
    writer.kill();
    writer.waitForFinished(10000);
}

// A lock written on another computer cannot be tested from here: the box names the lock file
// and when it may be removed. A lock of this computer whose process is gone is removed.
TEST_F(StartupTest, LockOfAnotherComputerIsNamedAndOneOfNoProcessHereIsRemoved) {
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QByteArray application =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();

    writeBytes(lockPath(), QByteArray::number(deadPid) + "\n" + application + "\nbowling-den\n");
    dialogs_->expectBox(QStringLiteral("Already Running"));
    InstanceLock refused(lockPath());
    EXPECT_FALSE(Main(refused));
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_EQ(dialogs_->messages()[0].text,
              QStringLiteral("Lanekeep is already running.\nThe lock file\n%1\nsays so for "
                             "process %2 on the computer \"bowling-den\"; this one is \"%3\".\n"
                             "If no copy of Lanekeep runs there (or this computer's name has "
                             "changed since), the lock file can be removed; then start Lanekeep "
                             "again.")
                  .arg(lockPath())
                  .arg(deadPid)
                  .arg(QSysInfo::machineHostName()));
    EXPECT_TRUE(QFileInfo::exists(lockPath()));
    EXPECT_TRUE(Screens::loaded().isEmpty());

    dialogs_->clear();
    writeBytes(lockPath(), QByteArray::number(deadPid) + "\n" + application + "\n" +
                               QSysInfo::machineHostName().toUtf8() + "\n");
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock taken(lockPath());
    EXPECT_TRUE(Main(taken));
    EXPECT_EQ(dialogs_->titles(), QStringList{"Database Check"});
    expectMainMenuShown();
}

}  // namespace
