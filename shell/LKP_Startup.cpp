#include "shell/LKP_Startup.h"

#include <QDate>
#include <QSysInfo>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/DatabaseFileTest.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/FileReplacement.h"
#include "platform/InstanceLock.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

// Reads the configuration file, or writes a fresh one when there is none. A file that can be
// neither read nor written is named in a message, and the program goes on without a handheld;
// a fresh file written whose folder could not be synced is said as such, and goes on in use.
void prepareConfig() {
    const QString path = DataFolder::file(QString::fromLatin1(ConfigFileName));
    auto report = [&path](const QString& what) {
        return [&path, what](const AppError& e) {
            if (const auto* notSynced = dynamic_cast<const FolderNotSynced*>(&e)) {
                msgBox(QStringLiteral("The configuration file %1 was written, but its folder %2 "
                                      "could not be synced (%3): a power cut may still undo "
                                      "it, and Lanekeep then writes it again at its next start.")
                           .arg(path, notSynced->folder(), notSynced->reason()),
                       MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Configuration File"));
                return;
            }
            lkp.HHType.clear();
            lkp.HHSyncDir.clear();
            msgBox(QStringLiteral("The configuration file %1 could not be %2:\n%3\n"
                                  "Lanekeep goes on without handheld settings.")
                       .arg(path, what, e.description()),
                   MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Configuration File"));
        };
    };
    bool found = false;
    ErrorScope read(QStringLiteral("LKP_Globals, Read_Config."));
    read.setHandler(report(QStringLiteral("read")));
    if (!read([&] { Read_Config(found); }) || found)
        return;
    DataFolder::ensureExists();
    ErrorScope write(QStringLiteral("LKP_Globals, Write_Config."));
    write.setHandler(report(QStringLiteral("written")));
    write([] { Write_Config(); });
}

void alreadyRunning(const QString& text) {
    msgBox(text, MsgButtons::OK, MsgIcon::None, QStringLiteral("Already Running"));
}

// A lock written on another computer cannot be tested from here: it may be a copy running there
// on a shared folder, or a crash left it before this computer's name changed.
void sayAlreadyRunning(const InstanceLock& instance) {
    QString text = QStringLiteral("Lanekeep is already running.");
    if (!instance.otherHost().isEmpty())
        text += QStringLiteral(
                    "\nThe lock file\n%1\nsays so for process %2 on the computer \"%3\"; "
                    "this one is \"%4\".\nIf no copy of Lanekeep runs there (or this "
                    "computer's name has changed since), the lock file can be removed; then "
                    "start Lanekeep again.")
                    .arg(instance.path())
                    .arg(instance.otherPid())
                    .arg(instance.otherHost(), QSysInfo::machineHostName());
    alreadyRunning(text);
}

void sayDatabaseHeld(const FileHolder& holder) {
    if (holder.sameProgram) {
        alreadyRunning(QStringLiteral("Lanekeep is already running.\n"
                                      "It holds the database file %1 (process %2).")
                           .arg(Database::path())
                           .arg(holder.pid));
        return;
    }
    const QString who = holder.pid == 0 ? QStringLiteral("Another program")
                        : holder.program.isEmpty()
                            ? QStringLiteral("Another program (process %1)").arg(holder.pid)
                            : QStringLiteral("Another program, %1 (process %2),")
                                  .arg(holder.program)
                                  .arg(holder.pid);
    msgBox(QStringLiteral("%1 holds the database file:\n%2\n"
                          "Lanekeep ends. Close that program, then start Lanekeep again.")
               .arg(who, Database::path()),
           MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Database File"));
}

}  // namespace

bool Main() {
    // The lock lives in the data folder, and so does everything else the program keeps.
    DataFolder::ensureExists();
    static InstanceLock instance(DataFolder::file(QStringLiteral("lanekeep.lock")));
    return Main(instance);
}

bool Main(InstanceLock& instance) {
    lkp.HHType.clear();
    lkp.HHSyncDir.clear();
    if (!instance.acquire()) {
        sayAlreadyRunning(instance);
        return false;
    }
    // The lock cannot keep a second copy out when it cannot be taken (a folder in its place, a
    // folder that cannot be written): the database itself, held by the copy that runs, does.
    if (!Database::isOpen()) {
        if (const auto holder = findFileHolder(Database::path())) {
            sayDatabaseHeld(*holder);
            // Another copy of Lanekeep runs on; another program keeps this one from running.
            if (!holder->sameProgram)
                dialogs().endProgramFailed();
            return false;
        }
    }
    lkp.TodayDate = QDate::currentDate();
    // What a start killed before it could tidy up left is removed only while this copy alone
    // can be testing the file: its copies in the temporary folder now, the staged copy of the
    // whole file beside it once the file has passed and is whole without it.
    const bool alone = instance.failure().isEmpty();
    if (alone)
        Database::FileTest::removeLeftoverCopies(Database::path());
    // The database file is tested before any screen can touch it, and before the configuration
    // file beside it: a file that is damaged, not Lanekeep's, or cannot be opened or written
    // ends the program with one box, unchanged.
    const Database::FileState file = DB_TestFile(FileTestAt::StartUp);
    if (file != Database::FileState::Sound && file != Database::FileState::ReadOnly) {
        Database::close();
        dialogs().endProgramFailed();
        return false;
    }
    if (const auto notSynced = Database::FileTest::takeUnsyncedFolder())
        msgBox(QStringLiteral("The database file %1 was empty, and was given the database that the "
                              "log beside it holds, but its folder %2 could not be synced (%3): "
                              "a power cut may still leave the file empty beside its log, and "
                              "Lanekeep then does this again at its next start.")
                   .arg(notSynced->file(), notSynced->folder(), notSynced->reason()),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Database File"));
    // A transaction the engine could not end is undone by closing the file; a file that cannot
    // be opened again after that leaves the program nothing to store into, from the check
    // offered below on.
    Database::setLostHandler([](const QString& path, const AppError& e) {
        msgBox(QStringLiteral("Lanekeep could not end a transaction on the database file, nor "
                              "open the file again:\n%1\n%2\nWhat was not yet stored is undone, "
                              "and nothing more can be stored. Lanekeep ends.")
                   .arg(path, e.description()),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Database File"));
        dialogs().endProgramFailed();
    });
    // A copy killed before its rename leaves the new file staged beside the one it replaces:
    // the database file here, the configuration file at the first start or on the setup screen.
    if (alone) {
        Database::FileTest::removeStagedCopies(Database::path());
        FileReplacement::removeStaged(DataFolder::path(), [](const QString& target) {
            return target == QLatin1String(ConfigFileName);
        });
    }
    // A lock that cannot be taken must not keep the user out: said once, and start-up goes on.
    if (!instance.failure().isEmpty())
        msgBox(QStringLiteral("Lanekeep could not take its lock file:\n%1\n%2\n"
                              "Lanekeep goes on; do not start it a second time meanwhile.")
                   .arg(instance.path(), instance.failure()),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lock File"));
    if (!instance.unwritten().isEmpty())
        msgBox(QStringLiteral("Lanekeep took its lock file, but could not write into it which "
                              "copy holds it:\n%1\n%2.\nA copy of Lanekeep started on another "
                              "computer that shares this folder may not see that this one runs.")
                   .arg(instance.path(), instance.unwritten()),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lock File"));
    prepareConfig();
    // A check could change nothing in a file that cannot be written: not offered.
    if (file == Database::FileState::Sound) {
        const int answer = msgBox(QStringLiteral("Check database consistency?\n"
                                                 "This could take a few minutes, depending on the "
                                                 "size of your database."),
                                  MsgButtons::YesNo, MsgIcon::Question,
                                  QStringLiteral("Database Check"), MsgDefault::First);
        if (answer == MsgAnswer::Yes)
            DB_Check();
    }
    Screens::setFrameCloseHandler([](Screen*) {
        int exitAnswer = 0;
        Confirm_Exit(exitAnswer);
    });
    Screens::load(QString::fromLatin1(MainMenuScreen));
    return true;
}
