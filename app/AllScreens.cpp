/*
 * Calls each subsystem's registration once, in a fixed order: shell, recording, retrieval, then
 * handheld.
 */
#include "app/AllScreens.h"

#include "handheld/HandheldScreens.h"
#include "recording/RecordingScreens.h"
#include "retrieval/RetrievalScreens.h"
#include "shell/ShellScreens.h"

void registerAllScreens() {
    registerShellScreens();
    registerRecordingScreens();
    registerRetrievalScreens();
    registerHandheldScreens();
}
