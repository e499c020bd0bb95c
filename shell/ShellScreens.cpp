/*
 * Hands Screens::registerScreen a name and a lambda that builds a new instance for each of the
 * three shell screens; frmMain::openScreen opens only names that Screens::isRegistered knows.
 */
#include "shell/ShellScreens.h"

#include "platform/Screen.h"
#include "shell/frmAbout.h"
#include "shell/frmDBTools.h"
#include "shell/frmMain.h"

void registerShellScreens() {
    Screens::registerScreen(QStringLiteral("frmMain"), [] { return new frmMain; });
    Screens::registerScreen(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    Screens::registerScreen(QStringLiteral("frmDBTools"), [] { return new frmDBTools; });
}
