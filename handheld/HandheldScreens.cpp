/*
 * Registers two handheld screens under their names, each with a factory lambda that returns a
 * newly allocated instance whenever it is called.
 */
#include "handheld/HandheldScreens.h"

#include "handheld/frmHHSetup.h"
#include "handheld/frmSyncPDA.h"
#include "platform/Screen.h"

void registerHandheldScreens() {
    Screens::registerScreen(QStringLiteral("frmHHSetup"), [] { return new frmHHSetup; });
    Screens::registerScreen(QStringLiteral("frmSyncPDA"), [] { return new frmSyncPDA; });
}
