#pragma once
// The test for a previous instance of the program: a lock file in the data folder, which a
// crashed instance does not leave stuck (the lock names its process, and a dead one is stale).

#include <QLockFile>
#include <QString>
#include <memory>

class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath);
    // True when this process now holds the lock; false when another running instance does.
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
