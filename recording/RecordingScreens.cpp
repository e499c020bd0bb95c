#include "recording/RecordingScreens.h"

#include "platform/Screen.h"
#include "recording/frmGame.h"

void registerRecordingScreens() {
    Screens::registerScreen(QStringLiteral("frmGame"), [] { return new frmGame; });
}
