#include "platform/InstanceLock.h"

#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace {

// True when the process runs (possibly under another user, who may not be signalled) and, where
// the system tells, is the program that wrote the lock and not one that got its number since.
bool processRuns(qint64 pid, const QString& application) {
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (program.isEmpty() || application.isEmpty())
        return true;
    return QFileInfo(program).fileName() == application;
}

}  // namespace

InstanceLock::InstanceLock(const QString& lockPath)
    : path_(lockPath), lock_(std::make_unique<QLockFile>(lockPath)) {
    // Never treat a live instance's lock as stale because of its age.
    lock_->setStaleLockTime(0);
}

bool InstanceLock::acquire() {
    failure_.clear();
    // Takes over a lock whose process no longer runs on this host.
    if (lock_->tryLock(0))
        return true;
    if (lock_->error() != QLockFile::LockFailedError) {
        failure_ = lock_->error() == QLockFile::PermissionError
                       ? QStringLiteral(
                             "The lock file cannot be created there (no permission, "
                             "or the folder is missing).")
                       : QStringLiteral("The lock file cannot be created.");
        return true;
    }
    if (QFileInfo(path_).isDir()) {
        failure_ = QStringLiteral("A folder stands where the lock file should be.");
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_->getLockInfo(&pid, &host, &application)) {
        // What no running instance could have written (left half-written by a crash, say) is
        // removed and the lock taken.
        if (lock_->removeStaleLockFile() && lock_->tryLock(0))
            return true;
        failure_ = QStringLiteral("The lock file cannot be read, nor removed.");
        return true;
    }
    // A lock taken on another machine (a shared home folder) cannot be tested: it holds.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (processRuns(pid, application))
        return false;
    failure_ = QStringLiteral(
                   "The lock file names process %1, which no longer runs, and it "
                   "cannot be removed.")
                   .arg(pid);
    return true;
}
