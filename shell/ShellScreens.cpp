#include "shell/ShellScreens.h"

#include "platform/Screen.h"
#include "shell/frmMain.h"

void registerShellScreens() {
    Screens::registerScreen(QStringLiteral("frmMain"), [] { return new frmMain; });
}
