#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "platform/RegularFile.h"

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

// What the new file takes from the file it replaces: its mode and owner, as a file rewritten in
// place keeps them. Only a regular file is ever replaced (anything else is refused before).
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
    return ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) == 0;
}

const char StagedSuffix[] = ".lkpart";
constexpr int StagedRandomLength = 6;
constexpr int StagedTagLength = 6;
const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// What shows a staged name to be one this program gave, run by this user, to a file staged for
// that target: six letters or digits drawn from a digest of the three. A file of the user's
// that merely has the form of a staged name carries the right ones by a chance of one in 62^6.
QString stagedTag(const QString& targetName, QStringView random) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("Lanekeep staged file\n"));
    hash.addData(QByteArray::number(quint64(::geteuid())) + '\n');
    hash.addData(targetName.toUtf8() + '\n');
    hash.addData(random.toUtf8());
    const QByteArray digest = hash.result();
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | quint8(digest.at(i));
    QString tag;
    for (int i = 0; i < StagedTagLength; ++i, n /= 62)
        tag += QLatin1Char(Letters[n % 62]);
    return tag;
}

// A staged name of its own beside the target: the target's name, six random letters or digits
// and their tag, and ".lkpart". The file is created under it exclusively, so that no file of
// the user's that happens to carry such a name is ever written over.
int createStaged(const QString& target, QString& staged) {
    const QString targetName = QFileInfo(target).fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString random;
        for (int i = 0; i < StagedRandomLength; ++i)
            random += QLatin1Char(Letters[QRandomGenerator::global()->bounded(62)]);
        const QString name = target + QLatin1Char('.') + random + stagedTag(targetName, random) +
                             QLatin1String(StagedSuffix);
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

// ---- Who may read and write a replaced file ---------------------------------------------------

QString userName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

bool contains(const std::vector<gid_t>& groups, int count, gid_t gid) {
    return std::find(groups.begin(), groups.begin() + qBound(0, count, int(groups.size())), gid) !=
           groups.begin() + qBound(0, count, int(groups.size()));
}

bool inGroup(uid_t uid, gid_t gid) {
    if (uid == ::geteuid()) {
        if (::getegid() == gid)
            return true;
        std::vector<gid_t> groups(size_t(qMax(0, ::getgroups(0, nullptr))));
        return contains(groups, ::getgroups(int(groups.size()), groups.data()), gid);
    }
    const passwd* user = ::getpwuid(uid);
    if (!user)
        return false;
    if (user->pw_gid == gid)
        return true;
    const QByteArray name(user->pw_name);
    const gid_t primary = user->pw_gid;
    int count = 64;
    std::vector<gid_t> groups(64);
    if (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0)
            return false;
    }
    return contains(groups, count, gid);
}

// Whether a group has a member other than these two users, by its list of members or as the
// group an account starts in.
bool hasOtherMember(gid_t gid, uid_t one, uid_t two) {
    const auto other = [&](const passwd* user) {
        return user && user->pw_uid != one && user->pw_uid != two;
    };
    if (const group* g = ::getgrgid(gid); g && g->gr_mem)
        for (char** name = g->gr_mem; *name; ++name)
            if (other(::getpwnam(*name)))
                return true;
    bool found = false;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == gid && other(user)) {
            found = true;
            break;
        }
    ::endpwent();
    return found;
}

// The read and write permission a file's mode gives its owner (0), its group (1) or others (2).
int rightsOfClass(const struct stat& st, int who) {
    return int(st.st_mode >> (6 - 3 * who)) & (S_IROTH | S_IWOTH);
}

int rightsOf(const struct stat& st, uid_t uid) {
    return rightsOfClass(st, uid == st.st_uid ? 0 : inGroup(uid, st.st_gid) ? 1 : 2);
}

QString rightsNamed(int rights) {
    if (rights == (S_IROTH | S_IWOTH))
        return QStringLiteral("read or write");
    return rights == S_IROTH ? QStringLiteral("read") : QStringLiteral("write");
}

// Why the new file would cut the access that someone had to the file it replaces, or nothing
// when it would not. Only the superuser may give a file away: for anyone else a file of another
// owner becomes his own when it is replaced, and the rights that its owner, he himself, its
// group's members and those of the group it then gets had come from other bits of the mode. Such a
// file is left as it was; written in place instead, a crash could leave it neither old nor new.
QString accessCut(const struct stat& old, const struct stat& now) {
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return QString();
    const uid_t user = ::geteuid();
    const bool joined = now.st_gid != old.st_gid && hasOtherMember(now.st_gid, user, old.st_uid);
    struct Party {
        QString who;
        int before;
        int after;
    };
    const Party parties[] = {
        {QStringLiteral("the user %1").arg(userName(old.st_uid)), rightsOf(old, old.st_uid),
         rightsOf(now, old.st_uid)},
        {QStringLiteral("the user %1").arg(userName(user)), rightsOf(old, user),
         rightsOf(now, user)},
        {QStringLiteral("the members of the group %1").arg(groupName(old.st_gid)),
         rightsOfClass(old, 1), rightsOfClass(now, now.st_gid == old.st_gid ? 1 : 2)},
        // The group the new file gets in place of the old one: its members had what others had.
        {QStringLiteral("the members of the group %1").arg(groupName(now.st_gid)),
         rightsOfClass(old, 2), joined ? rightsOfClass(now, 1) : rightsOfClass(old, 2)},
    };
    for (const Party& p : parties) {
        const int lost = p.before & ~p.after;
        if (lost == 0)
            continue;
        return QStringLiteral(
                   "It belongs to the user %1; a new file in its place would be %2's, and %3 "
                   "could no longer %4 it. It is left as it was")
            .arg(userName(old.st_uid), userName(now.st_uid), p.who, rightsNamed(lost));
    }
    return QString();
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
        // the mode, which a change of owner may have cut. What the new file got is what counts:
        // in a folder that passes its group on (set-group-ID) it has the folder's group, not
        // the user's, and the user may still give it his own back.
        struct stat made {};
        if (::fstat(fd, &made) != 0 || made.st_uid != kept.st.st_uid ||
            made.st_gid != kept.st.st_gid)
            if (::fchown(fd, kept.st.st_uid, kept.st.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), kept.st.st_gid);
        if (::fchmod(fd, kept.st.st_mode & 07777) != 0)
            error = errno;
        struct stat now {};
        if (error == 0 && ::fstat(fd, &now) != 0)
            error = errno;
        const QString cut = error == 0 ? accessCut(kept.st, now) : QString();
        if (!cut.isEmpty()) {
            ::close(fd);
            ::unlink(name.constData());
            throw AppError::pathFileAccess(target, cut);
        }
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

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

// A copy of `from` staged beside `target`. The source is read only when it is a regular file,
// tested by its name before it is opened and again on the descriptor, which is opened so that a
// FIFO cannot block and a device is never read.
QString stageCopyTo(const QString& from, const QString& target, FileReplacement::Mode mode) {
    RegularFile::requireDescribed(from);
    if (!QFileInfo::exists(from))
        throw AppError::fileError(ErrNum::FileNotFound, QStringLiteral("File not found"), from);
    const Descriptor in{RegularFile::openForReading(from)};
    return writeStaged(target, mode, [&](QByteArray& block) {
        block.resize(1 << 20);
        ssize_t n = 0;
        do
            n = ::read(in.fd, block.data(), size_t(block.size()));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            throw AppError::pathFileAccess(from, systemReason(errno));
        block.resize(n);
        return n > 0;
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
    RegularFile::requireDescribed(name);
    const QString target = mode == Mode::Replace ? linkedFile(name) : name;
    if (!QFileInfo(target).dir().exists())
        throw AppError(ErrNum::PathNotFound, QStringLiteral("Path not found: ") + target);
    staged_.push_back({stageCopyTo(from, target, mode), target, mode});
}

void FileReplacement::stageBytes(const QByteArray& bytes, const QString& name, Mode mode) {
    RegularFile::requireDescribed(name);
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
        try {
            putInPlace(staged_.front());
        } catch (const FolderNotSynced&) {
            // In place all the same: no longer staged.
            staged_.erase(staged_.begin());
            throw;
        }
        staged_.erase(staged_.begin());
    }
}

int FileReplacement::folderSyncError(const QString& folder, bool* opened) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened)
        *opened = fd >= 0;
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are as lasting as they can make them.
    return rc != 0 && error != EINVAL && error != EROFS ? error : 0;
}

void FileReplacement::putInPlace(const Staged& file) {
    const QByteArray from = QFile::encodeName(file.staged);
    const QByteArray to = QFile::encodeName(file.target);
    int rc = 0;
    if (file.mode == Mode::Replace) {
        // Nothing but a regular file is renamed over, whatever came in its place meanwhile.
        RegularFile::requireDescribed(file.target);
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
    const QString folder = QFileInfo(file.target).absolutePath();
    if (const int error = folderSyncError(folder))
        throw FolderNotSynced(file.target, folder, systemReason(error));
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
    const qsizetype marks = StagedRandomLength + StagedTagLength;
    const qsizetype length = fileName.size() - suffix - marks - 1;
    if (length < 1 || !fileName.endsWith(QLatin1String(StagedSuffix)) ||
        fileName.at(length) != QLatin1Char('.'))
        return false;
    for (qsizetype i = length + 1; i < length + 1 + marks; ++i)
        if (fileName.at(i).unicode() > 127 || !fileName.at(i).isLetterOrNumber())
            return false;
    const QString target = fileName.left(length);
    const QStringView random = QStringView(fileName).mid(length + 1, StagedRandomLength);
    if (QStringView(fileName).mid(length + 1 + StagedRandomLength, StagedTagLength) !=
        stagedTag(target, random))
        return false;
    if (targetName)
        *targetName = target;
    return true;
}

void FileReplacement::removeStaged(const QString& folder,
                                   const std::function<bool(const QString&)>& ours) {
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QString target;
        if (f.isFile() && !f.isSymLink() && isStagedName(f.fileName(), &target) && ours(target))
            QFile::remove(f.filePath());
    }
}

void FileReplacement::syncFolder(const QString& folder) {
    if (const int error = folderSyncError(folder))
        throw AppError::pathFileAccess(folder, systemReason(error));
}

FolderNotSynced::FolderNotSynced(const QString& file, const QString& folder, const QString& reason)
    : AppError(ErrNum::PathFileAccess,
               QStringLiteral("The file %1 is written, but its folder %2 could not be synced "
                              "(%3): a power cut may still undo it.")
                   .arg(file, folder, reason)),
      file_(file),
      folder_(folder),
      reason_(reason) {}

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
