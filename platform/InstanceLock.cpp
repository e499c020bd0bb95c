#include "platform/InstanceLock.h"

InstanceLock::InstanceLock(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    // Never treat a live instance's lock as stale because of its age.
    lock_->setStaleLockTime(0);
}

bool InstanceLock::acquire() {
    if (lock_->tryLock(0))
        return true;
    // No lock file could be made at all (a missing or read-only folder): then no other
    // instance holds one either, and this one must not refuse to start.
    if (lock_->error() != QLockFile::LockFailedError)
        return true;
    // A lock left by a process that no longer runs is removed and taken.
    if (lock_->removeStaleLockFile())
        return lock_->tryLock(0);
    return false;
}
