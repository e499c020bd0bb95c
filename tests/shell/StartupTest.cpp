#include <unistd.h>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "LanekeepTest.h"
#include "ShellTestSupport.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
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
    // A data folder below a plain file can never be created.
    const QString blocker = locks_.filePath(QStringLiteral("not-a-folder"));
    writeBytes(blocker, "x");
    Database::close();
    DataFolder::setOverride(blocker + QStringLiteral("/Lanekeep"));
    // Nor can the lock be made there; no other instance can hold one either, so start-up goes
    // on after saying so.
    dialogs_->expectBox(QStringLiteral("Lock File"), MsgAnswer::OK,
                        blocker + QStringLiteral("/Lanekeep/lanekeep.lock"));
    dialogs_->expectBox(QStringLiteral("Configuration File"), MsgAnswer::OK,
                        blocker + QStringLiteral("/Lanekeep/lnkpcfg.conf"));
    // The database cannot be made either: said once, before any screen opens.
    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK,
                        blocker + QStringLiteral("/Lanekeep/Lanekeep_DB.sqlite"));
    // A check could change nothing: it is not offered.
    InstanceLock instance(DataFolder::file(QStringLiteral("lanekeep.lock")));
    EXPECT_TRUE(Main(instance));
    EXPECT_TRUE(dialogs_->messages()[1].text.contains("could not be written"));
    EXPECT_TRUE(dialogs_->messages()[2].text.contains("cannot be opened"));
    EXPECT_EQ(lkp.HHType, "");
    EXPECT_EQ(lkp.HHSyncDir, "");
    expectMainMenuShown();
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

TEST_F(StartupTest, LockThatIsAFolderIsNamedAndStartUpGoesOn) {
    ASSERT_TRUE(QDir().mkpath(lockPath()));
    dialogs_->expectBox(QStringLiteral("Lock File"), MsgAnswer::OK, lockPath());
    expectCheckQuestion(MsgAnswer::No);
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("folder"));
    expectMainMenuShown();
}

// A data folder the user cannot write to, with 200 events: one box at start-up, not one per event.
TEST_F(StartupTest, ReadOnlyDataFolderIsSaidOnce) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    addEventsWithGames(200);
    Database::close();
    writeBytes(configPath(), fileBytes(testDataFile("shell/lnkpcfg-empty.conf")));
    const QString folder = DataFolder::path();
    const auto permissions = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    dialogs_->expectBox(QStringLiteral("Database File"), MsgAnswer::OK,
                        dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)));
    InstanceLock instance(lockPath());
    EXPECT_TRUE(Main(instance));
    EXPECT_EQ(dialogs_->messages().size(), 1u);
    expectMainMenuShown();
    Screens::reset();
    Database::close();
    QFile::setPermissions(folder, permissions);
}

}  // namespace
