#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

// What the new file takes from the file it replaces: a regular file's mode and owner, as a file
// rewritten in place keeps them.
struct Kept {
    bool exists = false;
    struct stat st {};
};

Kept keptFrom(const QString& target) {
    Kept kept;
    kept.exists =
        ::stat(QFile::encodeName(target).constData(), &kept.st) == 0 && S_ISREG(kept.st.st_mode);
    return kept;
}

// Whether the user may write the file: a file he may not is not replaced behind his back. The
// system lets the superuser write any file, so for him a file without any write permission is
// one he meant to keep as it is.
bool userMayWrite(const QString& target, const Kept& kept) {
    if (!kept.exists)
        return true;
    if (::geteuid() == 0)
        return (kept.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::access(QFile::encodeName(target).constData(), W_OK) == 0;
}

const char StagedSuffix[] = ".lkpart";
constexpr int StagedRandomLength = 6;

// A staged name of its own beside the target: the target's name, six random letters or digits
// and ".lkpart". The file is created under it exclusively, so that no file of the user's that
// happens to carry such a name is ever written over or removed.
int createStaged(const QString& target, QString& staged) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + QLatin1Char('.');
        for (int i = 0; i < StagedRandomLength; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        name += QLatin1String(StagedSuffix);
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            staged = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes the staged file from a source of blocks, with the mode and owner of the file it will
// replace, then syncs it; on failure nothing of it stays. A failure names the file the user
// knows, `target`, not the staged name beside it. Returns the staged name.
template <class NextBlock>
QString writeStaged(const QString& target, FileReplacement::Mode mode, NextBlock next) {
    const Kept kept = mode == FileReplacement::Mode::Replace ? keptFrom(target) : Kept{};
    if (!userMayWrite(target, kept))
        throw AppError::pathFileAccess(target, systemReason(EACCES));
    QString path;
    const int fd = createStaged(target, path);
    if (fd < 0) {
        const int error = errno;
        if (!QFileInfo(target).dir().exists())
            throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"),
                                      target);
        throw writeFailure(target, error);
    }
    const QByteArray name = QFile::encodeName(path);
    int error = 0;
    if (kept.exists) {
        // The owner where the system allows it (only the superuser may give a file away), then
        // the mode, which a change of owner may have cut.
        if (kept.st.st_uid != ::geteuid() || kept.st.st_gid != ::getegid())
            if (::fchown(fd, kept.st.st_uid, kept.st.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), kept.st.st_gid);
        if (::fchmod(fd, kept.st.st_mode & 07777) != 0)
            error = errno;
    }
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
        return path;
    ::unlink(name.constData());
    throw writeFailure(target, error);
}

QString stageCopyTo(const QString& from, const QString& target, FileReplacement::Mode mode) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(from))
            throw AppError(ErrNum::FileNotFound, QStringLiteral("File not found: ") + from);
        throw AppError::pathFileAccess(from, in.errorString());
    }
    return writeStaged(target, mode, [&](QByteArray& block) {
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

void FileReplacement::stageCopy(const QString& from, const QString& name, Mode mode) {
    const QString target = mode == Mode::Replace ? linkedFile(name) : name;
    if (!QFileInfo(target).dir().exists())
        throw AppError(ErrNum::PathNotFound, QStringLiteral("Path not found: ") + target);
    staged_.push_back({stageCopyTo(from, target, mode), target, mode});
}

void FileReplacement::stageBytes(const QByteArray& bytes, const QString& name, Mode mode) {
    const QString target = mode == Mode::Replace ? linkedFile(name) : name;
    bool given = false;
    const QString staged = writeStaged(target, mode, [&](QByteArray& block) {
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

void FileReplacement::syncFolders() const {
    QStringList done;
    for (const Staged& s : staged_) {
        const QString folder = QFileInfo(s.staged).absolutePath();
        if (!done.contains(folder)) {
            syncFolder(folder);
            done << folder;
        }
    }
}

bool FileReplacement::isStagedName(const QString& fileName, QString* targetName) {
    const qsizetype suffix = qsizetype(sizeof StagedSuffix) - 1;
    const qsizetype length = fileName.size() - suffix - StagedRandomLength - 1;
    if (length < 1 || !fileName.endsWith(QLatin1String(StagedSuffix)) ||
        fileName.at(length) != QLatin1Char('.'))
        return false;
    for (qsizetype i = length + 1; i < length + 1 + StagedRandomLength; ++i)
        if (fileName.at(i).unicode() > 127 || !fileName.at(i).isLetterOrNumber())
            return false;
    if (targetName)
        *targetName = fileName.left(length);
    return true;
}

void FileReplacement::removeStaged(const QString& folder,
                                   const std::function<bool(const QString&)>& ours) {
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QString target;
        if (isStagedName(f.fileName(), &target) && ours(target))
            QFile::remove(f.filePath());
    }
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
