#pragma once
// Registers the handheld subsystem's screens with the screen stack.

void registerHandheldScreens();
