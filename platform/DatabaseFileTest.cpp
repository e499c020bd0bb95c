#include "platform/DatabaseFileTest.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/AppError.h"
#include "platform/DatabaseEngine.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace {

using Database::Engine::failure;

bool isDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failure(db);
}

// The tables of a file, by lower-case name: the name as written and its fields' names in lower
// case, in their order.
using TableFields = QHash<QString, std::pair<QString, QStringList>>;

TableFields fieldsOf(sqlite3* db) {
    TableFields tables;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT m.name, lower(f.name) FROM sqlite_master AS m, "
                           "pragma_table_info(m.name) AS f WHERE m.type = 'table' AND "
                           "substr(m.name, 1, 7) <> 'sqlite_' ORDER BY m.name, f.cid",
                           -1, &q, nullptr) != SQLITE_OK)
        throw failure(db);
    auto text = [q](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, column)));
    };
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        auto& table = tables[text(0).toLower()];
        table.first = text(0);
        table.second << text(1);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        if (isDamage(rc))
            throw AppError(ErrNum::DamagedDatabase, QString::fromUtf8(sqlite3_errstr(rc)));
        throw failure(db);
    }
    return tables;
}

// The program's own tables and fields, as the schema it creates them with declares them.
const TableFields& ownTables() {
    static const TableFields own = [] {
        sqlite3* memory = nullptr;
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        TableFields fields;
        try {
            Database::Engine::createSchema(memory);
            fields = fieldsOf(memory);
        } catch (const AppError&) {
        }
        sqlite3_close(memory);
        return fields;
    }();
    return own;
}

// A file that holds tables holds the program's three, field for field; more tables of its own
// do no harm. Throws ForeignDatabase naming what differs; false when it holds no table.
bool requireOwnTables(sqlite3* db) {
    const TableFields found = fieldsOf(db);
    if (found.isEmpty())
        return false;  // left empty by a start that never got as far as the tables
    const TableFields& own = ownTables();
    QStringList names = own.keys();
    names.sort();
    for (const QString& name : std::as_const(names)) {
        const auto t = own.constFind(name);
        const auto table = found.constFind(name);
        if (table == found.constEnd())
            throw AppError(ErrNum::ForeignDatabase,
                           QStringLiteral("It holds no table %1.").arg(t->first));
        QStringList expected = t->second;
        QStringList actual = table->second;
        expected.sort();
        actual.sort();
        if (actual != expected)
            throw AppError(
                ErrNum::ForeignDatabase,
                QStringLiteral("Its table %1 holds other fields than Lanekeep's.").arg(t->first));
    }
    return true;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The temporary folder the test's copies go into: the one TMPDIR names, else /tmp. The copies go
// there or nowhere: a folder that is missing or cannot be written is named, never exchanged for
// another (such as the folder the program was started from).
QString temporaryFolder() {
    const QString named = qEnvironmentVariable("TMPDIR");
    if (named.isEmpty())
        return QStringLiteral("/tmp");
    return QDir::cleanPath(QDir::current().absoluteFilePath(named));
}

// The copy is made in the temporary folder: when it cannot be made there, that folder is at
// fault, and not the file.
AppError temporaryFolderFailure(const QString& reason) {
    return AppError(ErrNum::PathFileAccess,
                    QStringLiteral("The file is tested on a copy, so that what lies beside it is "
                                   "not written into it, and the temporary folder %1 cannot hold "
                                   "the copy: %2.")
                        .arg(QDir::toNativeSeparators(temporaryFolder()), reason));
}

// The start of the name of every folder the test makes for its copies of this database file: a
// later start knows by it the folders of its own data folder, and only those.
QString scratchPrefix(const QString& path) {
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QStringLiteral("Lanekeep-") + QLatin1String(digest) + QLatin1Char('-');
}
constexpr int ScratchRandomLength = 6;

// A folder of the test's own in the temporary folder, only readable by the user, removed with
// the copies it holds when the test ends. A start killed meanwhile leaves it to the next start.
class Scratch {
public:
    explicit Scratch(const QString& path) {
        QByteArray name =
            QFile::encodeName(temporaryFolder() + QLatin1Char('/') + scratchPrefix(path) +
                              QString(ScratchRandomLength, QLatin1Char('X')));
        if (!::mkdtemp(name.data()))
            throw temporaryFolderFailure(systemReason(errno));
        path_ = QFile::decodeName(name);
    }
    ~Scratch() { QDir(path_).removeRecursively(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
};

// The system's reason why the engine could not go on with a copy (its own words when it has
// none): the engine gives a write that found the disk full no system reason.
AppError temporaryFolderFailure(sqlite3* db, const AppError& engine) {
    // A folder without a free entry for a new file refuses it with "no space" first; the
    // engine then retries without creating it and keeps only that retry's "no such file".
    struct statvfs folder {};
    const bool noRoom = ::statvfs(QFile::encodeName(temporaryFolder()).constData(), &folder) == 0 &&
                        (folder.f_bavail == 0 || folder.f_favail == 0);
    if (sqlite3_errcode(db) == SQLITE_FULL || noRoom)
        return temporaryFolderFailure(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    const int system = sqlite3_system_errno(db);
    return temporaryFolderFailure(system != 0 ? QString::fromLocal8Bit(std::strerror(system))
                                              : engine.description());
}

// A file opened for reading, never blocking, and refused when the descriptor is no regular file;
// nothing is held for an empty path.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
        : fd_(path.isEmpty() ? -1 : RegularFile::openForReading(path)) {}
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    // Throws when `path` no longer leads to the file held: another was put in its place. The
    // file is let go either way.
    void releaseAt(const QString& path) {
        if (fd_ < 0)
            return;
        struct stat held {};
        struct stat named {};
        const bool same = ::fstat(fd_, &held) == 0 &&
                          ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
                          held.st_dev == named.st_dev && held.st_ino == named.st_ino;
        release();
        if (!same)
            throw AppError::pathFileAccess(
                path, QStringLiteral("Another file was put in its place while it was tested"));
    }

private:
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

// Tests a file on a connection that cannot change it: it never writes the log back into the
// file nor removes it when it closes, and holds the file alone so that no shared-memory file is
// made. With `makeWhole`, a file that passes is given what its log holds. Throws
// DamagedDatabase, ForeignDatabase, or the engine's reason; false when the file holds no table.
// On a `copy` every other failure is the temporary folder's, which holds it.
bool testConnection(const QString& path, bool makeWhole, bool copy) {
    sqlite3* db = nullptr;
    bool tables = false;
    try {
        // The user's file is held on a descriptor tested to be a regular file before the engine
        // opens its path, and the engine's file must be that one. It is let go before the
        // engine takes its first lock: closing any descriptor of a file drops the process's
        // locks on it.
        HeldFile held(copy ? QString() : path);
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw failure(db);
        held.releaseAt(path);
        sqlite3_extended_result_codes(db, 1);
        if (sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
            throw failure(db);
        exec(db, "PRAGMA locking_mode=EXCLUSIVE");
        Database::FileTest::requireSound(db);
        tables = requireOwnTables(db);
        if (makeWhole)
            exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const AppError& e) {
        const bool fileAtFault =
            e.number() == ErrNum::DamagedDatabase || e.number() == ErrNum::ForeignDatabase || !copy;
        const AppError failure = fileAtFault ? e : temporaryFolderFailure(db, e);
        sqlite3_close(db);
        throw failure;
    }
    sqlite3_close(db);
    return tables;
}

// The system's reason why `path` may not be used so, or nothing when it may or does not exist.
// The rights tested are those the program runs with.
std::optional<QString> refused(const QString& path, int mode) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ||
        errno == ENOENT)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
}

// What Lanekeep cannot write it cannot keep records in; the file is not opened at all. The
// engine keeps the log of the last changes, or the journal of a change, beside the file: the
// folder must take them, and one found there must be read and written with the file.
void requireAccess(const QString& file) {
    if (refused(file, W_OK))
        throw AppError(ErrNum::PathFileAccess,
                       QStringLiteral("Lanekeep keeps its records only in a file it may write."));
    if (refused(QFileInfo(file).absolutePath(), W_OK | X_OK))
        throw AppError(
            ErrNum::PathFileAccess,
            QStringLiteral("Lanekeep keeps its records only in a folder it may write, "
                           "where the log of the last changes is kept beside the file."));
    const struct {
        const char* suffix;
        const char* what;
    } beside[] = {{"-wal", "log"}, {"-journal", "rollback journal"}};
    for (const auto& b : beside) {
        const QString name = file + QLatin1String(b.suffix);
        for (const auto& [mode, verb] : {std::pair{R_OK, "read"}, std::pair{W_OK, "written"}})
            if (const auto why = refused(name, mode))
                throw AppError::fileError(
                    ErrNum::PathFileAccess,
                    QStringLiteral("The %1 beside the database file cannot be %2")
                        .arg(QLatin1String(b.what), QLatin1String(verb)),
                    name, *why);
    }
}

void copyForTest(const QString& from, const QString& to) {
    // Opened so that what is no regular file is refused before a byte is read.
    QFile in;
    RegularFile::open(in, from);
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw temporaryFolderFailure(out.errorString());
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppError::pathFileAccess(from, in.errorString());
        // A write cut short by a full disk gives no reason; the write of the rest that then
        // fails does.
        for (qint64 done = 0; done < block.size();) {
            const qint64 written = out.write(block.constData() + done, block.size() - done);
            if (written <= 0)
                throw temporaryFolderFailure(out.errorString());
            done += written;
        }
    }
}

// The first bytes of a log or journal, up to `size`; empty when there is none or it is empty.
QByteArray headerOf(const QString& path, int size) {
    if (QFileInfo(path).size() == 0)
        return QByteArray();
    QFile file;
    RegularFile::open(file, path);
    return file.read(size);
}

quint32 word(const QByteArray& bytes, int at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The page size a log's header gives, or 0 when it is no log.
int logPageSize(const QByteArray& header) {
    if (header.size() < 12)
        return 0;
    const quint32 magic = word(header, 0);
    const quint32 size = word(header, 8);
    if ((magic & ~1u) != 0x377f0682u || size < 512 || size > 65536 || (size & (size - 1)) != 0)
        return 0;
    return int(size);
}

// A log's header as the engine writes it: its magic number, version and page size, and the
// checksum over them, which the engine tests before it reads a single change from the log.
bool soundLogHeader(const QByteArray& header) {
    if (header.size() < 32 || logPageSize(header) == 0 || word(header, 4) != 3007000)
        return false;
    // The magic number's last bit says in which byte order the checksum reads the words.
    const bool bigEndian = (word(header, 0) & 1) != 0;
    quint32 s1 = 0;
    quint32 s2 = 0;
    for (int at = 0; at < 24; at += 8) {
        const char* data = header.constData() + at;
        const quint32 x0 =
            bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
        const quint32 x1 =
            bigEndian ? qFromBigEndian<quint32>(data + 4) : qFromLittleEndian<quint32>(data + 4);
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
    return s1 == word(header, 24) && s2 == word(header, 28);
}

// The first bytes of every rollback journal the engine writes.
const QByteArray JournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// A database without tables, as the engine writes one, of the given page size (the engine's
// own when 0).
void writeEmptyDatabase(const QString& path, int pageSize) {
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw failure(db);
        if (pageSize > 0)
            exec(db, QByteArray("PRAGMA page_size=" + QByteArray::number(pageSize)).constData());
        exec(db, "VACUUM");
    } catch (const AppError& e) {
        const AppError failure = temporaryFolderFailure(db, e);
        sqlite3_close(db);
        throw failure;
    }
    sqlite3_close(db);
}

// The last file given the database its log holds whose folder could not be synced after.
std::optional<FolderNotSynced>& unsynced() {
    static std::optional<FolderNotSynced> notSynced;
    return notSynced;
}

// A rollback journal left beside the file by a crash must be played back before the file can be
// read at all, and playing it back writes the file; and the engine drops a log or journal beside
// an empty file unread. The test reads a copy of them instead. An empty file stands in the copy
// as an empty database, so that the engine reads what the log or journal holds over it: nothing,
// when no change in it was ever committed, and then the file is a new database, as it looks.
// When the database they hold passes, the file is given it whole.
void testCopy(const QString& path, const QString& file, bool empty) {
    const Scratch scratch(path);
    const QString copy = scratch.filePath(QStringLiteral("tested.sqlite"));
    if (empty)
        writeEmptyDatabase(copy, logPageSize(headerOf(file + QStringLiteral("-wal"), 12)));
    else
        copyForTest(file, copy);
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            copyForTest(file + QLatin1String(suffix), copy + QLatin1String(suffix));
    // What held no change ever committed, or undid a change to an empty file, gives no tables.
    if (!testConnection(copy, empty, true) || !empty)
        return;
    // In place and whole, as the next start would find it and go on with: the file is used, and
    // the folder that could not be synced after it is said as such.
    try {
        copyFileReplacing(copy, file);
    } catch (const FolderNotSynced& e) {
        unsynced() = e;
    }
}

// Where a path leads, followed link by link as the engine follows it: the file at the end, which
// may not exist, in its folder as the system names it; or the system's error when the links
// cannot be followed (a loop).
struct Resolved {
    QString file;
    bool link = false;  // the path itself is a link
    int error = 0;
    bool loop = false;  // with ELOOP: a link met again, not only more links than followed
};

// The system follows at most this many links for one path, and then refuses it (ELOOP).
constexpr int MostLinksFollowed = 40;

// A path that is no link, as the system follows it: as much of it as exists, its links followed
// and "." and ".." taken where they stand; the rest, which does not exist, as written.
QString followed(const QString& at) {
    QString head = at;
    QStringList rest;
    for (;;) {
        const QFileInfo info(head);
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty() || info.path() == head) {
            rest.prepend(real.isEmpty() ? head : real);
            return QDir::cleanPath(rest.join(QLatin1Char('/')));
        }
        rest.prepend(info.fileName());
        head = info.path();
    }
}

// Where a link leads, as a path from where it lies; empty (errno set) when it cannot be read.
// Not cleaned: ".." after a folder that is itself a link leads out of the folder it leads to, as
// the system (and the engine) follow it, not back out of the link's.
QString leadsTo(const QString& link) {
    QByteArray to(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), to.data(), size_t(to.size()));
    if (n < 0)
        return QString();
    const QString next = QFile::decodeName(to.left(n));
    return QDir::isAbsolutePath(next) ? next : QFileInfo(link).path() + QLatin1Char('/') + next;
}

Resolved resolve(const QString& path) {
    Resolved r;
    QString at = QFileInfo(path).absoluteFilePath();
    QSet<QPair<dev_t, ino_t>> met;
    // As many links followed as the system follows, and then the file they lead to.
    for (int hops = 0; hops <= MostLinksFollowed; ++hops) {
        const QByteArray name = QFile::encodeName(at);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            r.file = followed(at);
            return r;
        }
        r.link = true;
        if (met.contains({st.st_dev, st.st_ino}))
            break;
        met.insert({st.st_dev, st.st_ino});
        const QString next = leadsTo(at);
        if (next.isEmpty()) {
            r.error = errno;
            r.file = at;
            return r;
        }
        at = next;
    }
    r.error = ELOOP;
    r.loop = !met.isEmpty() && met.size() <= MostLinksFollowed;
    r.file = path;
    return r;
}

// The file the engine opens for `path`, resolved: the path itself when it leads straight there.
QString targetOf(const QString& path, const Resolved& r) {
    if (r.error != 0 || (!r.link && r.file == QFileInfo(path).absoluteFilePath()))
        return path;
    return r.file;
}

bool folderExists(const QString& file) {
    return QFileInfo(QFileInfo(file).path()).isDir();
}

// What the engine would open as the database, or beside it as its log or journal, when it is no
// regular file, is refused before anything opens it: a FIFO blocks whoever opens it, a device
// never ends or is the system's, a folder holds no records, and the engine opens no link in
// place of its log. A link that cannot be followed, or leads into a missing folder, is named
// with why; a link to a file not yet there leads to a new database made there.
void requireFiles(const QString& path, const Resolved& r) {
    if (r.error != 0)
        throw AppError::pathFileAccess(path, systemReason(r.error));
    struct stat st {};
    if (::lstat(QFile::encodeName(r.file).constData(), &st) == 0)
        RegularFile::require(r.file);
    else if (r.link && !folderExists(r.file))
        throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"),
                                  QFileInfo(r.file).path());
    const struct {
        const char* suffix;
        const char* what;
    } beside[] = {{"-wal", "log"}, {"-journal", "rollback journal"}};
    for (const auto& b : beside) {
        const QString name = r.file + QLatin1String(b.suffix);
        if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
            continue;
        const QString kind =
            S_ISLNK(st.st_mode) ? QStringLiteral("a link") : RegularFile::whatItIs(name);
        if (!kind.isEmpty())
            throw AppError::fileError(
                ErrNum::PathFileAccess,
                QStringLiteral("The %1 beside the database file cannot be used").arg(b.what), name,
                QStringLiteral("It is %1, not a regular file").arg(kind));
    }
}

// The log or journal beside the file that holds something the engine cannot read as its own,
// and would therefore throw away unread when the file is opened: a log whose header is not
// sound (random bytes, or a header zeroed with the changes behind it), a journal that does not
// begin as the engine's journals do. The engine writes a journal's header first without its
// magic number, and zeroes it at the end of a transaction: such a journal holds nothing to undo,
// by the engine's own rule. Empty when there is none such.
QString unreadableBeside(const QString& file) {
    const QString log = file + QStringLiteral("-wal");
    const QByteArray logHeader = headerOf(log, 32);
    if (!logHeader.isEmpty() && !soundLogHeader(logHeader))
        return log;
    const QString journal = file + QStringLiteral("-journal");
    const QByteArray journalHeader = headerOf(journal, JournalMagic.size());
    if (!journalHeader.isEmpty() && journalHeader != JournalMagic &&
        journalHeader != QByteArray(journalHeader.size(), '\0'))
        return journal;
    return QString();
}

// The refusal of a file beside a log or journal it cannot read: both stay as they are.
AppError unreadableLogFailure(const QString& file, const QString& beside) {
    const bool journal = beside.endsWith(QLatin1String("-journal"));
    const QString what = journal
                             ? QStringLiteral(
                                   "the rollback journal beside it holds no header that the "
                                   "engine reads as a journal's, so the change it may undo "
                                   "cannot be read")
                             : QStringLiteral(
                                   "the log beside it holds no header that the engine reads as a "
                                   "log's, so the changes it may hold cannot be read");
    // A log may outlast its file (moved or removed without it): the engine then makes a new
    // file, and throws the log away just the same.
    const QFileInfo info(file);
    QString text = !info.exists()     ? QStringLiteral("The file does not exist, and ") + what
                   : info.size() == 0 ? QStringLiteral("The file is empty, and ") + what
                                      : what;
    text[0] = text[0].toUpper();
    return AppError(ErrNum::DamagedDatabase,
                    text + QStringLiteral(": opening the file would throw the %1 away.")
                               .arg(journal ? QStringLiteral("journal") : QStringLiteral("log")));
}

// The folder on the way to a file that is a link to what does not exist (a disk not mounted),
// said with where it leads; empty when there is none.
QString missingFolderLink(const QString& file) {
    for (QString folder = QFileInfo(file).path();; folder = QFileInfo(folder).path()) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat st {};
        const bool there = ::lstat(name.constData(), &st) == 0;
        if (there && S_ISLNK(st.st_mode)) {
            const QString next = leadsTo(folder);
            if (next.isEmpty())
                return QString();
            return QStringLiteral("It lies in the folder %1, a link to\n%2\nwhich does not exist.")
                .arg(folder, next);
        }
        if (there || QFileInfo(folder).path() == folder)
            return QString();
    }
}

}  // namespace

namespace Database::FileTest {

QString target(const QString& path) {
    return targetOf(path, resolve(path));
}

QString linkLine(const QString& path) {
    const Resolved r = resolve(path);
    if (r.error == ELOOP)
        return r.loop ? QStringLiteral("It is a link that leads round in a loop, never to a file.")
                      : QStringLiteral(
                            "It is a link that leads through more links than the system "
                            "follows (%1), never to a file.")
                            .arg(MostLinksFollowed);
    if (r.error != 0)
        return QStringLiteral("It is a link that cannot be followed: %1.")
            .arg(systemReason(r.error));
    if (!r.link && !folderExists(r.file))
        if (const QString to = missingFolderLink(r.file); !to.isEmpty())
            return to;
    if (!r.link)
        return r.file == QFileInfo(path).absoluteFilePath()
                   ? QString()
                   : QStringLiteral(
                         "It lies in a folder reached through a link: it is the "
                         "file\n%1")
                         .arg(r.file);
    struct stat st {};
    if (::lstat(QFile::encodeName(r.file).constData(), &st) != 0)
        return QStringLiteral("It is a link to the file\n%1\nwhich does not exist, %2.")
            .arg(r.file, folderExists(r.file) ? QStringLiteral("in a folder that does")
                         : QFileInfo::exists(QFileInfo(r.file).path())
                             ? QStringLiteral("under a path that is no folder")
                             : QStringLiteral("in a folder that does not exist either"));
    const QString what = RegularFile::whatItIs(r.file);
    if (what.isEmpty())
        return QStringLiteral("It is a link to the file\n%1").arg(r.file);
    return QStringLiteral("It is a link to %1, not to a file:\n%2").arg(what, r.file);
}

QString unreadableLog(const QString& path) {
    try {
        return unreadableBeside(target(path));
    } catch (const AppError&) {
        return QString();
    }
}

std::optional<FolderNotSynced> takeUnsyncedFolder() {
    return std::exchange(unsynced(), std::nullopt);
}

void removeLeftoverCopies(const QString& path) {
    const QString prefix = scratchPrefix(path);
    const QDir folder(temporaryFolder());
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')},
                         QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + ScratchRandomLength)
            continue;
        // Only a folder of the user's own: another user's of that name is none of the program's.
        const QString scratch = folder.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(scratch).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid())
            QDir(scratch).removeRecursively();
    }
}

void removeStagedCopies(const QString& path) {
    const QFileInfo file(target(path));
    const QString name = file.fileName();
    FileReplacement::removeStaged(file.path(),
                                  [&name](const QString& staged) { return staged == name; });
}

void requireSound(sqlite3* db) {
    QStringList problems;
    auto collect = [](void* out, int, char** values, char**) {
        const QString line = QString::fromUtf8(values[0]);
        if (line != QLatin1String("ok"))
            static_cast<QStringList*>(out)->append(line);
        return 0;
    };
    const int rc = sqlite3_exec(db, "PRAGMA quick_check(5)", collect, &problems, nullptr);
    if (rc != SQLITE_OK) {
        if (!isDamage(rc))
            throw failure(db);
        problems << QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
    }
    if (!problems.isEmpty())
        throw AppError(ErrNum::DamagedDatabase, problems.join(QLatin1Char('\n')));
}

QString beforeUse(const QString& path) {
    // The engine follows a link to its file: so does the test, with all it reads beside it.
    const Resolved resolved = resolve(path);
    requireFiles(path, resolved);
    const QString file = targetOf(path, resolved);
    const QString log = file + QStringLiteral("-wal");
    const QString journal = file + QStringLiteral("-journal");
    const bool empty = QFileInfo(file).size() == 0;
    // A new database, or one left empty by a start that never got as far as its first change.
    if (empty && QFileInfo(log).size() == 0 && QFileInfo(journal).size() == 0)
        return file;
    requireAccess(file);
    if (const QString beside = unreadableBeside(file); !beside.isEmpty())
        throw unreadableLogFailure(file, beside);
    if (empty || QFileInfo::exists(journal)) {
        testCopy(path, file, empty);
        return file;
    }
    // A log this test had to make for reading is removed again when the file is refused.
    const bool hadLog = QFileInfo::exists(log);
    try {
        testConnection(file, false, false);
    } catch (const AppError&) {
        if (!hadLog && QFileInfo(log).size() == 0)
            QFile::remove(log);
        throw;
    }
    return file;
}

}  // namespace Database::FileTest
