#pragma once
// Registers every subsystem's screens, so that any screen can open any other by name.

void registerAllScreens();
