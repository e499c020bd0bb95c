#pragma once
// The start-up procedure: run once when the program starts.

class InstanceLock;

// False when the program must end at once: another instance already runs, or the program cannot
// run (its database cannot be used), which is ended through the dialog service as a failure.
// Takes the lock of the data folder.
bool Main();
// The same with the lock of this instance given (tests start a second instance with it).
bool Main(InstanceLock& instance);
