#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

#include "platform/RegularFile.h"

namespace {

// The file name of the program a process runs; empty when the system does not tell (another
// user's process).
QString programOf(qint64 pid) {
    QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program rebuilt or replaced while it runs.
    program.remove(QStringLiteral(" (deleted)"));
    return program.isEmpty() ? QString() : QFileInfo(program).fileName();
}

// What a lock file says: process, program and computer, one a line.
struct LockInfo {
    qint64 pid = 0;
    QString host;
};

LockInfo readInfo(int fd) {
    QByteArray text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    const QList<QByteArray> lines = text.left(n > 0 ? n : 0).split('\n');
    LockInfo info;
    if (!lines.isEmpty())
        info.pid = lines[0].trimmed().toLongLong();
    if (lines.size() > 2)
        info.host = QString::fromUtf8(lines[2].trimmed());
    return info;
}

QString reason(int error) {
    switch (error) {
        case EISDIR:
            return QStringLiteral("A folder stands where the lock file should be.");
        case ELOOP:
            return QStringLiteral(
                "The lock file is a link, which is neither followed nor "
                "written through.");
        case EACCES:
        case EPERM:
        case ENOENT:
        case ENOTDIR:
        case EROFS:
            return QStringLiteral(
                "The lock file cannot be created there (no permission, or the folder is "
                "missing).");
        default:
            return QStringLiteral("The lock file cannot be created or locked: %1.")
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

InstanceLock::InstanceLock(const QString& lockPath) : path_(lockPath) {}

InstanceLock::~InstanceLock() {
    if (fd_ < 0)
        return;
    // Emptied while still held: a copy on another computer must not read this one's name in it.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
}

bool InstanceLock::acquire() {
    failure_.clear();
    unwritten_.clear();
    otherHost_.clear();
    otherPid_ = 0;
    if (fd_ >= 0)
        return true;
    const QByteArray name = QFile::encodeName(path_);
    // A lock written on another computer (a shared folder) holds: whether its copy still runs
    // cannot be tested from here.
    auto writtenElsewhere = [this](const LockInfo& info) {
        if (info.host.isEmpty() || info.host == QSysInfo::machineHostName())
            return false;
        otherHost_ = info.host;
        otherPid_ = info.pid;
        return true;
    };
    // Opened, never created exclusively nor removed: every copy opens the same file, and the
    // system's lock on it lets exactly one of them through. A file removed by hand between the
    // open and the lock is opened anew. Never waiting for a FIFO or a device that stands in the
    // lock's place, which is no lock file and is never written; nor through a link, which may
    // lead to a file of the user's that the lock would empty.
    constexpr int Flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | Flags, 0666);
        // Another user's lock file still takes the system's lock, read-only; it names nobody.
        const bool readOnly = fd < 0 && errno == EACCES;
        if (readOnly)
            fd = ::open(name.constData(), O_RDONLY | Flags);
        if (fd < 0) {
            failure_ = reason(errno);
            return true;
        }
        if (const QString what = RegularFile::whatItIs(fd); !what.isEmpty()) {
            ::close(fd);
            failure_ = QStringLiteral("The lock file is %1, not a regular file.").arg(what);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const LockInfo info = readInfo(fd);
            ::close(fd);
            if (error != EWOULDBLOCK) {
                failure_ = reason(error);
                return true;
            }
            writtenElsewhere(info);
            return false;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 ||
            opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // A lock of this computer that nobody holds was left by a copy that ended.
        if (writtenElsewhere(readInfo(fd))) {
            ::close(fd);
            return false;
        }
        const QByteArray content =
            QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
            QSysInfo::machineHostName().toUtf8() + '\n';
        if (!readOnly &&
            (::ftruncate(fd, 0) != 0 ||
             ::pwrite(fd, content.constData(), size_t(content.size()), 0) != content.size())) {
            // Held all the same: the system's lock is what keeps a second copy out here.
            unwritten_ = QString::fromLocal8Bit(std::strerror(errno));
        }
        fd_ = fd;
        return true;
    }
    failure_ = QStringLiteral("The lock file is replaced again and again by another program.");
    return true;
}

std::optional<FileHolder> findFileHolder(const QString& path) {
    // Never blocks on a FIFO; what is no regular file is nobody's database, and is refused by
    // the test of the file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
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
