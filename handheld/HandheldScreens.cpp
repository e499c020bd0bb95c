#include "handheld/HandheldScreens.h"

#include "handheld/frmHHSetup.h"
#include "platform/Screen.h"

void registerHandheldScreens() {
    Screens::registerScreen(QStringLiteral("frmHHSetup"), [] { return new frmHHSetup; });
}
