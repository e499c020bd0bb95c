#include "platform/DatabaseFileTest.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/AppError.h"
#include "platform/DatabaseEngine.h"
#include "platform/FileReplacement.h"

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

// The copy is made in the temporary folder: when it cannot be made there, that folder is at
// fault, and not the file.
AppError temporaryFolderFailure(const QString& reason) {
    return AppError(ErrNum::PathFileAccess,
                    QStringLiteral("The file is tested on a copy, so that what lies beside it is "
                                   "not written into it, and the temporary folder %1 cannot hold "
                                   "the copy: %2.")
                        .arg(QDir::toNativeSeparators(QDir::tempPath()), reason));
}

// The system's reason why the engine could not go on with a copy (its own words when it has
// none): the engine gives a write that found the disk full no system reason.
AppError temporaryFolderFailure(sqlite3* db, const AppError& engine) {
    // A folder without a free entry for a new file refuses it with "no space" first; the
    // engine then retries without creating it and keeps only that retry's "no such file".
    struct statvfs folder {};
    const bool noRoom = ::statvfs(QFile::encodeName(QDir::tempPath()).constData(), &folder) == 0 &&
                        (folder.f_bavail == 0 || folder.f_favail == 0);
    if (sqlite3_errcode(db) == SQLITE_FULL || noRoom)
        return temporaryFolderFailure(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    const int system = sqlite3_system_errno(db);
    return temporaryFolderFailure(system != 0 ? QString::fromLocal8Bit(std::strerror(system))
                                              : engine.description());
}

// Tests a file on a connection that cannot change it: it never writes the log back into the
// file nor removes it when it closes, and holds the file alone so that no shared-memory file is
// made. With `makeWhole`, a file that passes is given what its log holds. Throws
// DamagedDatabase, ForeignDatabase, or the engine's reason; false when the file holds no table.
// On a `copy` every other failure is the temporary folder's, which holds it.
bool testConnection(const QString& path, bool makeWhole, bool copy) {
    sqlite3* db = nullptr;
    bool tables = false;
    try {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw failure(db);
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
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError::pathFileAccess(from, in.errorString());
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

// The page size a log's header gives, or 0 when it is no log.
int logPageSize(const QString& log) {
    QFile file(log);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
    if (header.size() < 12)
        return 0;
    const quint32 magic = qFromBigEndian<quint32>(header.constData());
    const quint32 size = qFromBigEndian<quint32>(header.constData() + 8);
    if ((magic & ~1u) != 0x377f0682u || size < 512 || size > 65536 || (size & (size - 1)) != 0)
        return 0;
    return int(size);
}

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

// A rollback journal left beside the file by a crash must be played back before the file can be
// read at all, and playing it back writes the file; and the engine drops a log or journal beside
// an empty file unread. The test reads a copy of them instead. An empty file stands in the copy
// as an empty database, so that the engine reads what the log or journal holds over it: nothing,
// when no change in it was ever committed, and then the file is a new database, as it looks.
// When the database they hold passes, the file is given it whole.
void testCopy(const QString& file, bool empty) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw temporaryFolderFailure(scratch.errorString());
    const QString copy = scratch.filePath(QStringLiteral("tested.sqlite"));
    if (empty)
        writeEmptyDatabase(copy, logPageSize(file + QStringLiteral("-wal")));
    else
        copyForTest(file, copy);
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            copyForTest(file + QLatin1String(suffix), copy + QLatin1String(suffix));
    // What held no change ever committed, or undid a change to an empty file, gives no tables.
    if (testConnection(copy, empty, true) && empty)
        copyFileReplacing(copy, file);
}

}  // namespace

namespace Database::FileTest {

QString target(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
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

void beforeUse(const QString& path) {
    // The engine follows a link to its file: so does the test, with all it reads beside it.
    const QString file = target(path);
    const QString log = file + QStringLiteral("-wal");
    const QString journal = file + QStringLiteral("-journal");
    const bool empty = QFileInfo(file).size() == 0;
    // A new database, or one left empty by a start that never got as far as its first change.
    if (empty && QFileInfo(log).size() == 0 && QFileInfo(journal).size() == 0)
        return;
    requireAccess(file);
    if (empty || QFileInfo::exists(journal)) {
        testCopy(file, empty);
        return;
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
}

}  // namespace Database::FileTest
