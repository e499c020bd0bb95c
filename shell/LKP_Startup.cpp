#include "shell/LKP_Startup.h"

#include <QDate>

#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ErrorHandling.h"
#include "platform/InstanceLock.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"
#include "shell/modDBUtils.h"

namespace {

// Reads the configuration file, or writes a fresh one when there is none. A file that can be
// neither read nor written is named in a message, and the program goes on without a handheld.
void prepareConfig() {
    const QString path = DataFolder::file(QString::fromLatin1(ConfigFileName));
    auto report = [&path](const QString& what) {
        return [&path, what](const AppError& e) {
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
        msgBox(QStringLiteral("Lanekeep is already running."), MsgButtons::OK, MsgIcon::None,
               QStringLiteral("Already Running"));
        return false;
    }
    // A lock that cannot be taken must not keep the user out: said once, and start-up goes on.
    if (!instance.failure().isEmpty())
        msgBox(QStringLiteral("Lanekeep could not take its lock file:\n%1\n%2\n"
                              "Lanekeep goes on; do not start it a second time meanwhile.")
                   .arg(instance.path(), instance.failure()),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lock File"));
    lkp.TodayDate = QDate::currentDate();
    prepareConfig();
    // The database file is tested before any screen can touch it: a damaged or foreign file
    // ends the program with one box and unchanged; a file that cannot be opened or written is
    // named once, here, rather than in a box at every save.
    const Database::FileState file = DB_TestFile(FileTestAt::StartUp);
    if (file == Database::FileState::Damaged) {
        Database::close();
        return false;
    }
    // A check could change nothing in a file that cannot be opened or written: not offered.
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
