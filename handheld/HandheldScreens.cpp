#include "handheld/HandheldScreens.h"

#include "platform/Screen.h"

void registerHandheldScreens() {}
