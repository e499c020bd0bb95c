#pragma once
// The test for a previous instance of the program: a lock file in the data folder, which a
// crashed instance does not leave stuck (the lock names its process and host, and a lock of a
// process that no longer runs on this host is stale).

#include <QLockFile>
#include <QString>
#include <memory>

class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath);
    // False only when another running instance holds the lock; true when this process now holds
    // it, or when the lock cannot be taken for another reason (failure() then says why), since
    // a broken lock must never keep the user out.
    bool acquire();
    // Why the lock could not be taken although no other instance runs; empty when it was taken.
    const QString& failure() const { return failure_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QString failure_;
    std::unique_ptr<QLockFile> lock_;
};
