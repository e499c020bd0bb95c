/*
 * Checks that a path or an open descriptor names a regular file, and opens one for reading,
 * raising AppError that says what the file is otherwise. kindOf turns stat mode bits into a
 * phrase, empty for a regular file. require and requireDescribed refuse on a non-empty phrase.
 * openForReading checks the descriptor it opened itself, so the file checked is the file read.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"

namespace {

// Empty means regular; any other phrase fills "It is %1, not a regular file" in refuse.
QString kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

}  // namespace

namespace RegularFile {

QString whatItIs(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts as regular; a missing or unreadable
    // path also gives empty, which leaves the error to whatever opens it.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return kindOf(st.st_mode);
}

QString whatItIs(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QString();
    return kindOf(st.st_mode);
}

QString describe(const QString& path) {
    const QString what = whatItIs(path);
    if (what.isEmpty())
        return what;
    const QFileInfo info(path);
    // Only a link whose target is not regular gets the longer text, e.g. "a link to /dev/sda, a
    // block device".
    if (!info.isSymLink())
        return what;
    return QStringLiteral("a link to %1, %2").arg(info.canonicalFilePath(), what);
}

void refuse(const QString& path, const QString& what) {
    throw AppError::pathFileAccess(path, QStringLiteral("It is %1, not a regular file").arg(what));
}

void require(const QString& path) {
    const QString what = whatItIs(path);
    if (!what.isEmpty())
        refuse(path, what);
}

void requireDescribed(const QString& path) {
    const QString what = describe(path);
    if (!what.isEmpty())
        refuse(path, what);
}

void requireNoLink(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return;
    throw AppError::pathFileAccess(
        path, QStringLiteral("It is a link to %1: Lanekeep makes this file anew and never writes "
                             "it through a link, which would replace the file it leads to")
                  .arg(info.symLinkTarget()));
}

int openForReading(const QString& path) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, so the check below can refuse
    // it; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw AppError::fileError(ErrNum::FileNotFound, QStringLiteral("File not found"), path);
        throw AppError::pathFileAccess(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    const QString what = whatItIs(fd);
    if (!what.isEmpty()) {
        ::close(fd);
        refuse(path, what);
    }
    // Blocking is restored only once the descriptor is known to be a regular file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        throw AppError::pathFileAccess(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return fd;
}

void open(QFile& file, const QString& path) {
    const int fd = openForReading(path);
    // On success AutoCloseHandle hands the descriptor to the file; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        ::close(fd);
        throw AppError::pathFileAccess(path, reason);
    }
}

}  // namespace RegularFile
