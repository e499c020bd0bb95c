#pragma once
// Registers the shell's screens with the screen stack.

void registerShellScreens();
