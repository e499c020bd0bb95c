#pragma once
// Registers the retrieval subsystem's screens with the screen stack.

void registerRetrievalScreens();
