#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace {

// The file name of the program a process runs; empty when the system does not tell (another
// user's process).
QString programOf(qint64 pid) {
    QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program rebuilt or replaced while it runs.
    program.remove(QStringLiteral(" (deleted)"));
    return program.isEmpty() ? QString() : QFileInfo(program).fileName();
}

// True when the process runs (possibly under another user, who may not be signalled) and, where
// the system tells, is the program that wrote the lock and not one that got its number since.
bool processRuns(qint64 pid, const QString& application) {
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString program = programOf(pid);
    if (program.isEmpty() || application.isEmpty())
        return true;
    return program == application;
}

}  // namespace

InstanceLock::InstanceLock(const QString& lockPath)
    : path_(lockPath), lock_(std::make_unique<QLockFile>(lockPath)) {
    // Never treat a live instance's lock as stale because of its age.
    lock_->setStaleLockTime(0);
}

bool InstanceLock::acquire() {
    failure_.clear();
    otherHost_.clear();
    otherPid_ = 0;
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
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        otherHost_ = host;
        otherPid_ = pid;
        return false;
    }
    if (processRuns(pid, application))
        return false;
    failure_ = QStringLiteral(
                   "The lock file names process %1, which no longer runs, and it "
                   "cannot be removed.")
                   .arg(pid);
    return true;
}

std::optional<FileHolder> findFileHolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Any lock on any byte stands in the way of a writer: the question a writer would ask.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    if (!asked || probe.l_type == F_UNLCK)
        return std::nullopt;
    FileHolder holder;
    // A lock owned by an open file rather than a process names no process.
    holder.pid = probe.l_pid > 0 ? probe.l_pid : 0;
    if (holder.pid > 0)
        holder.program = programOf(holder.pid);
    holder.sameProgram = !holder.program.isEmpty() &&
                         holder.program == programOf(QCoreApplication::applicationPid());
    return holder;
}
