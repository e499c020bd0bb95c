#pragma once
// Registers the recording subsystem's screens with the screen stack.

void registerRecordingScreens();
