#pragma once
// The start-up procedure: run once when the program starts.

// False when the program must end at once (another instance already runs).
bool Main();
