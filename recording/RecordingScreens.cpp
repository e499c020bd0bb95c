#include "recording/RecordingScreens.h"

#include "platform/Screen.h"
#include "recording/frmFrame.h"

void registerRecordingScreens() {
    Screens::registerScreen(QStringLiteral("frmFrame"), [] { return new frmFrame; });
}
