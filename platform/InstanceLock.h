#pragma once
// The test for a previous instance of the program: a lock file in the data folder, which a
// crashed instance does not leave stuck (the lock names its process, and a dead one is stale).

#include <QLockFile>
#include <QString>
#include <memory>

class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath);
    // False only when another running instance holds the lock; true when this process now holds
    // it, or when no lock can be made where it should be (no instance can hold one there).
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
