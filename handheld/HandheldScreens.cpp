#include "handheld/HandheldScreens.h"

#include "handheld/frmSyncPDA.h"
#include "platform/Screen.h"

void registerHandheldScreens() {
    Screens::registerScreen(QStringLiteral("frmSyncPDA"), [] { return new frmSyncPDA; });
}
