/*
 * Registers the event, game and frame screens by name, each with a factory that creates a new
 * instance of its screen.
 */
#include "recording/RecordingScreens.h"

#include "platform/Screen.h"
#include "recording/frmEvent.h"
#include "recording/frmFrame.h"
#include "recording/frmGame.h"

void registerRecordingScreens() {
    Screens::registerScreen(QStringLiteral("frmEvent"), [] { return new frmEvent; });
    Screens::registerScreen(QStringLiteral("frmGame"), [] { return new frmGame; });
    Screens::registerScreen(QStringLiteral("frmFrame"), [] { return new frmFrame; });
}
