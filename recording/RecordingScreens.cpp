#include "recording/RecordingScreens.h"

#include "platform/Screen.h"

void registerRecordingScreens() {}
