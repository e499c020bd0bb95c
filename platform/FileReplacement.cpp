#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

AppError writeFailure(const QString& path, int error) {
    if (error == ENOSPC || error == EDQUOT)
        return AppError::fileError(ErrNum::DiskFull, QStringLiteral("Disk full"), path,
                                   systemReason(error));
    return AppError::pathFileAccess(path, systemReason(error));
}

// Writes every byte or tells why not.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Writes the staged file from a source of blocks, then syncs it; on failure nothing of it stays.
// A failure names the file the user knows, `target`, not the staged name beside it.
template <class NextBlock>
void writeStaged(const QString& path, const QString& target, NextBlock next) {
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        if (!QFileInfo(path).dir().exists())
            throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"),
                                      target);
        // Something else standing under the staged name is named itself: it is what is in the way.
        throw writeFailure(error == EISDIR ? path : target, error);
    }
    int error = 0;
    try {
        QByteArray block;
        while (error == 0 && next(block))
            if (!writeAll(fd, block.constData(), block.size()))
                error = errno;
    } catch (...) {
        ::close(fd);
        ::unlink(name.constData());
        throw;
    }
    // The content is on the disk before any name points to it.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return;
    ::unlink(name.constData());
    throw writeFailure(target, error);
}

void stageCopyTo(const QString& from, const QString& staged, const QString& target) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(from))
            throw AppError(ErrNum::FileNotFound, QStringLiteral("File not found: ") + from);
        throw AppError::pathFileAccess(from, in.errorString());
    }
    writeStaged(staged, target, [&](QByteArray& block) {
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppError::pathFileAccess(from, in.errorString());
        return !block.isEmpty();
    });
}

// The file a name stands for: a link is followed to the file it names, which is the one replaced,
// so that the link stays and a link that leads nowhere writable fails as the file would.
QString linkedFile(const QString& target) {
    QString path = target;
    for (int hops = 0; hops < 40 && QFileInfo(path).isSymLink(); ++hops)
        path = QFileInfo(path).symLinkTarget();
    return path;
}

}  // namespace

FileReplacement::~FileReplacement() {
    for (const Staged& s : staged_)
        ::unlink(QFile::encodeName(s.staged).constData());
}

QString FileReplacement::stagedPath(const QString& target) {
    return target + QStringLiteral(".part");
}

void FileReplacement::stageCopy(const QString& from, const QString& name, Mode mode) {
    const QString target = mode == Mode::Replace ? linkedFile(name) : name;
    if (!QFileInfo(target).dir().exists())
        throw AppError(ErrNum::PathNotFound, QStringLiteral("Path not found: ") + target);
    const QString staged = stagedPath(target);
    stageCopyTo(from, staged, target);
    staged_.push_back({staged, target, mode});
}

void FileReplacement::stageBytes(const QByteArray& bytes, const QString& name, Mode mode) {
    const QString target = mode == Mode::Replace ? linkedFile(name) : name;
    const QString staged = stagedPath(target);
    bool given = false;
    writeStaged(staged, target, [&](QByteArray& block) {
        if (given)
            return false;
        block = bytes;
        given = true;
        return true;
    });
    staged_.push_back({staged, target, mode});
}

void FileReplacement::putInPlace() {
    while (!staged_.empty()) {
        putInPlace(staged_.front());
        staged_.erase(staged_.begin());
    }
}

void FileReplacement::putInPlace(const Staged& file) {
    const QByteArray from = QFile::encodeName(file.staged);
    const QByteArray to = QFile::encodeName(file.target);
    int rc = 0;
    if (file.mode == Mode::Replace) {
        rc = ::rename(from.constData(), to.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        // A file system that cannot rename without replacing: a second name, then the first
        // removed, which refuses alike when the name is taken.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            rc = ::link(from.constData(), to.constData());
            if (rc == 0)
                ::unlink(from.constData());
        }
    }
    if (rc != 0)
        throw AppError::pathFileAccess(file.target, systemReason(errno));
    syncFolder(QFileInfo(file.target).absolutePath());
}

void FileReplacement::syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw AppError::pathFileAccess(folder, systemReason(errno));
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are as lasting as they can make them.
    if (rc != 0 && error != EINVAL && error != EROFS)
        throw AppError::pathFileAccess(folder, systemReason(error));
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    FileReplacement file;
    file.stageBytes(bytes, path);
    file.putInPlace();
}

void copyFileReplacing(const QString& from, const QString& to) {
    FileReplacement copy;
    copy.stageCopy(from, to);
    copy.putInPlace();
}

void copyFileKeeping(const QString& from, const QString& to) {
    FileReplacement copy;
    copy.stageCopy(from, to, FileReplacement::Mode::Keep);
    copy.putInPlace();
}
