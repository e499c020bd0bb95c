#include "shell/LKP_Startup.h"

#include <QDate>

#include "platform/DataFolder.h"
#include "platform/Dialogs.h"
#include "platform/InstanceLock.h"
#include "platform/Screen.h"
#include "shell/LKP_Globals.h"

bool Main() {
    lkp.HHType.clear();
    lkp.HHSyncDir.clear();
    DataFolder::ensureExists();
    static InstanceLock instance(DataFolder::file(QStringLiteral("lanekeep.lock")));
    if (!instance.acquire()) {
        msgBox(QStringLiteral("Lanekeep is already running."), MsgButtons::OK, MsgIcon::None,
               QStringLiteral("Already Running"));
        return false;
    }
    lkp.TodayDate = QDate::currentDate();
    Screens::setFrameCloseHandler([](Screen*) {
        int answer = 0;
        Confirm_Exit(answer);
    });
    Screens::load(QString::fromLatin1(MainMenuScreen));
    return true;
}
