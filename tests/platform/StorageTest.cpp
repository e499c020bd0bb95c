// The database file as the program keeps it: damaged and foreign files left as they are, the
// durability setting, 32-bit keys, transactions, the read-only test and the data folder.
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FailingSyncs.h"
#include "LanekeepTest.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/DatabaseEngine.h"
#include "platform/DatabaseFileTest.h"
#include "platform/Recordset.h"
#include "platform/Statement.h"

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StorageTest : public LanekeepTest {
protected:
    QString dbPath() const { return dataFile(QString::fromLatin1(DataFolder::DatabaseFileName)); }

    // Events with games and frames, closed so that every row is in the file itself.
    void fillAndClose(int events) {
        Database::Transaction all;
        for (int e = 1; e <= events; ++e) {
            const qint32 key =
                addEvent(QStringLiteral("League night %1").arg(e), QDate(2006, 1, 1));
            for (int g = 1; g <= 3; ++g) {
                addGame(key, g, 150, "P");
                for (int f = 1; f <= 10; ++f)
                    addFrame(key, g, f, "7", "/", "7/");
            }
        }
        all.commit();
        Database::close();
    }
    // Runs statements on the file as another program would, without the program's guards.
    void writeElsewhere(const char* statements) {
        Database::close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        Database::open(dbPath());
    }
    void overwrite(qint64 offset, const QByteArray& bytes) {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

// One zeroed page (the first table's root) and a file of random bytes: refused at open with the
// damage error, and not one byte of the file changes.
TEST_F(StorageTest, DamagedOrForeignFileIsRefusedAndLeftByteForByte) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const QList<Case> cases = {
        {"zeroed page", [&] { overwrite(1024, QByteArray(1024, '\0')); }},
        {"random bytes",
         [&] {
             QByteArray noise(20000, '\0');
             QRandomGenerator gen(8);
             for (char& c : noise)
                 c = char(gen.bounded(256));
             QFile f(dbPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(noise);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database::open(dbPath());
        sql("DELETE FROM tblFrameInfo");
        sql("DELETE FROM tblGameInfo");
        sql("DELETE FROM tblEventInfo");
        fillAndClose(20);
        c.spoil();
        const QByteArray before = bytesOf(dbPath());
        EXPECT_EQ(errorNumberOf([&] { Database::open(dbPath()); }), ErrNum::DamagedDatabase);
        EXPECT_FALSE(Database::isOpen());
        const Database::FileCheck check = Database::checkFile();
        EXPECT_EQ(check.state, Database::FileState::Damaged);
        EXPECT_FALSE(check.detail.isEmpty());
        EXPECT_EQ(bytesOf(dbPath()), before);
        QFile::remove(dbPath() + "-wal");
        QFile::remove(dbPath());
    }
}

TEST_F(StorageTest, SoundFileChecksSoundAndAFileThatCannotBeWrittenIsFound) {
    addEvent("Tuesday Mixed", QDate(2006, 1, 10));
    const QByteArray file = bytesOf(dbPath());
    const QByteArray log = bytesOf(dbPath() + "-wal");
    EXPECT_EQ(Database::checkFile().state, Database::FileState::Sound);
    // The test writes nothing, not even to the write-ahead log.
    EXPECT_EQ(bytesOf(dbPath()), file);
    EXPECT_EQ(bytesOf(dbPath() + "-wal"), log);
    sql("PRAGMA query_only = 1");
    const Database::FileCheck check = Database::checkFile();
    EXPECT_EQ(check.state, Database::FileState::ReadOnly);
    EXPECT_TRUE(check.detail.contains("readonly"));
    sql("PRAGMA query_only = 0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo"), 1);
}

TEST_F(StorageTest, CommitsWaitForTheDiskInWriteAheadMode) {
    EXPECT_EQ(scalar("PRAGMA synchronous").toInt(), 2);  // FULL
    EXPECT_EQ(scalar("PRAGMA journal_mode").toString(), "wal");
}

// A key past 2,147,483,647 is read whole, and a new row that would get one is refused with the
// overflow error, storing nothing: by the record set (read back or not), by a plain insert, by
// a statement, also inside a transaction, and with the key written into the row.
TEST_F(StorageTest, KeysAreReadWholeAndAnInsertPast32BitsStoresNothing) {
    // A file written elsewhere may hold one.
    writeElsewhere(
        "INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (3000000000, "
        "'Far')");
    Recordset far(QStringLiteral("SELECT fldSessionNum, fldEventName FROM tblEventInfo"));
    EXPECT_EQ(far.field("fldSessionNum").toLongLong(), 3000000000LL);
    Statement whole(QStringLiteral("SELECT fldSessionNum FROM tblEventInfo"));
    ASSERT_TRUE(whole.step());
    EXPECT_EQ(whole.columnInt64(0), 3000000000LL);
    whole.reset();
    sql("DELETE FROM tblEventInfo");

    sql("INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (2147483647, 'Last')");
    sql("INSERT INTO tblGameInfo (fldGameKey, fldSessionNum) VALUES (2147483647, 1)");
    const QVariant sequence = scalar("SELECT seq FROM sqlite_sequence WHERE name = 'tblEventInfo'");

    // A computed column: the new row is read back in the statement that stores it.
    Recordset all(
        QStringLiteral("SELECT fldEventName, fldNumGames + 1 AS nextNum FROM tblEventInfo"));
    all.addNew();
    all.setField("fldEventName", QStringLiteral("One too many"));
    EXPECT_EQ(errorNumberOf([&] { all.update(); }), ErrNum::Overflow);
    Recordset some(QStringLiteral("SELECT fldSessionNum, fldGameNum FROM tblGameInfo"));
    some.addNew();
    some.setField("fldGameNum", 1);
    EXPECT_EQ(errorNumberOf([&] { some.update(); }), ErrNum::Overflow);
    EXPECT_EQ(
        errorNumberOf([&] { sql("INSERT INTO tblEventInfo (fldEventName) VALUES ('Plain')"); }),
        ErrNum::Overflow);
    {
        Database::Transaction kept;
        sql("INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum) VALUES (7, 1)");
        Statement insert(QStringLiteral("INSERT INTO tblEventInfo (fldEventName) VALUES (?)"));
        insert.bind(1, QStringLiteral("Stepped"));
        EXPECT_EQ(errorNumberOf([&] { insert.step(); }), ErrNum::Overflow);
        EXPECT_EQ(errorNumberOf([&] {
                      sql("INSERT INTO tblFrameInfo (fldFrameKey, fldSessionNum) VALUES (?, 2)",
                          {qint64(3000000000)});
                  }),
                  ErrNum::Overflow);
        // What the transaction stored before is kept.
        kept.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblFrameInfo"), 1);
    EXPECT_EQ(scalar("SELECT MAX(fldFrameKey) FROM tblFrameInfo"), 1);

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblGameInfo"), 1);
    EXPECT_EQ(scalar("SELECT seq FROM sqlite_sequence WHERE name = 'tblEventInfo'"), sequence);
    // A row below the limit is still stored.
    sql("DELETE FROM tblEventInfo");
    sql("UPDATE sqlite_sequence SET seq = 10 WHERE name = 'tblEventInfo'");
    EXPECT_EQ(sql("INSERT INTO tblEventInfo (fldEventName) VALUES ('Fits')"), 11);
}

// A key is refused outside -2,147,483,648..2,147,483,647 at both ends, written into a new row
// or moved by an UPDATE, through a plain statement and a prepared one, alone or inside a
// transaction: the statement stores nothing and raises the overflow error; the rows stored
// before it stay. The two limits themselves are stored.
TEST_F(StorageTest, KeyGuardRefusesKeysOutside32BitsAtBothEndsOnInsertAndUpdate) {
    struct Case {
        const char* statement;
        qint64 key;
        bool fits;
    };
    const Case cases[] = {
        {"INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (?, 'New')", 2147483648LL,
         false},
        {"INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (?, 'New')", -2147483649LL,
         false},
        {"INSERT INTO tblGameInfo (fldGameKey, fldSessionNum) VALUES (?, 1)", 4294967296LL, false},
        {"INSERT INTO tblFrameInfo (fldFrameKey, fldSessionNum) VALUES (?, 1)", -4294967296LL,
         false},
        {"INSERT OR REPLACE INTO tblEventInfo (fldSessionNum) VALUES (?)", -2147483649LL, false},
        {"UPDATE tblEventInfo SET fldSessionNum = ?", 2147483648LL, false},
        {"UPDATE tblEventInfo SET fldSessionNum = ?", -2147483649LL, false},
        {"UPDATE tblGameInfo SET fldComment = 'moved', rowid = ?", -2147483649LL, false},
        {"UPDATE tblFrameInfo SET oid = ?", 2147483648LL, false},
        {"UPDATE tblFrameInfo SET _rowid_ = ? WHERE fldFrameNum = 2", -2147483649LL, false},
        {"UPDATE tblGameInfo SET fldGameKey = fldGameKey + ?", 2147483647LL, false},
        {"INSERT INTO tblEventInfo (fldSessionNum, fldEventName) VALUES (?, 'Low')", -2147483648LL,
         true},
        {"INSERT INTO tblGameInfo (fldGameKey, fldSessionNum) VALUES (?, 1)", 2147483647LL, true},
        {"UPDATE tblFrameInfo SET fldFrameKey = ? WHERE fldFrameNum = 1", -2147483648LL, true},
    };
    auto rows = [&] {
        QStringList all;
        for (const char* table : {"tblEventInfo", "tblGameInfo", "tblFrameInfo"}) {
            Statement q(
                QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.step()) {
                QStringList row;
                for (int c = 0; c < q.columnCount(); ++c)
                    row << q.columnString(c);
                all << row.join(QLatin1Char('|'));
            }
        }
        return all;
    };
    enum class Path { Execute, Statement, InTransaction };
    for (Path path : {Path::Execute, Path::Statement, Path::InTransaction}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 with %2, path %3")
                             .arg(QLatin1String(c.statement))
                             .arg(c.key)
                             .arg(int(path))
                             .toStdString());
            for (const char* table :
                 {"tblFrameInfo", "tblGameInfo", "tblEventInfo", "sqlite_sequence"})
                sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            const qint32 event = addEvent(QStringLiteral("Night"), QDate(2006, 1, 1));
            addGame(event, 1);
            addFrame(event, 1, 1);
            addFrame(event, 1, 2);
            const QStringList before = rows();
            const QString text = QString::fromLatin1(c.statement);
            int error = 0;
            switch (path) {
                case Path::Execute:
                    error = errorNumberOf([&] { sql(text, {c.key}); });
                    break;
                case Path::Statement:
                    error = errorNumberOf([&] {
                        Statement q(text);
                        q.bind(1, c.key);
                        while (q.step()) {
                        }
                    });
                    break;
                case Path::InTransaction: {
                    Database::Transaction kept;
                    const qint32 earlier = addEvent(QStringLiteral("Earlier"), QDate(2006, 1, 2));
                    error = errorNumberOf([&] { sql(text, {c.key}); });
                    if (!c.fits) {
                        kept.commit();
                        EXPECT_EQ(scalar(QStringLiteral("SELECT fldEventName FROM tblEventInfo "
                                                        "WHERE fldSessionNum = ?"),
                                         {earlier}),
                                  QStringLiteral("Earlier"));
                        sql(QStringLiteral("DELETE FROM tblEventInfo WHERE fldSessionNum = ?"),
                            {earlier});
                    }
                    break;
                }
            }
            if (c.fits) {
                EXPECT_EQ(error, 0);
                EXPECT_EQ(scalar(QStringLiteral(
                                     "SELECT (SELECT COUNT(*) FROM tblEventInfo WHERE rowid = ?1) "
                                     "+ (SELECT COUNT(*) FROM tblGameInfo WHERE rowid = ?1) + "
                                     "(SELECT COUNT(*) FROM tblFrameInfo WHERE rowid = ?1)"),
                                 {c.key})
                              .toInt(),
                          path == Path::InTransaction ? 0 : 1);
            } else {
                EXPECT_EQ(error, ErrNum::Overflow);
                EXPECT_EQ(rows(), before);
            }
        }
    }
}

TEST_F(StorageTest, TransactionStoresOnCommitAndUndoesWithout) {
    {
        Database::Transaction kept;
        addEvent("Kept", QDate(2006, 1, 10));
        {
            Database::Transaction inner;
            addEvent("Dropped", QDate(2006, 1, 11));
        }
        kept.commit();
    }
    {
        Database::Transaction dropped;
        addEvent("Dropped too", QDate(2006, 1, 12));
    }
    Recordset rs(QStringLiteral("SELECT fldEventName FROM tblEventInfo"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("fldEventName"), "Kept");
}

// Whether the connection is out of every transaction, as the engine itself says.
bool outOfTransactions() {
    return sqlite3_get_autocommit(Database::Engine::connection()) != 0;
}

// The rows as a second connection reads them from the file once the program's is closed.
int eventsInFile(const QString& path) {
    Database::close();
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tblEventInfo", -1, &q, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            count = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return count;
}

TEST_F(StorageTest, TheOutermostTransactionLeavesNoTransactionOpenWhenCommittedOrUndone) {
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "undone");
        {
            Database::Transaction outer;
            addEvent("Outer", QDate(2006, 1, 10));
            {
                Database::Transaction inner;
                addEvent("Inner", QDate(2006, 1, 11));
                inner.commit();
            }
            EXPECT_FALSE(outOfTransactions());
            if (commit)
                outer.commit();
        }
        EXPECT_TRUE(outOfTransactions());
    }
    EXPECT_EQ(eventsInFile(dbPath()), 2);
}

// A transaction the engine has undone (as it may on a full disk) takes no more statements: one
// run after it would be stored on its own, and the commit says that nothing was stored.
TEST_F(StorageTest, AStatementInATransactionTheEngineUndidIsRefusedAndTheCommitFails) {
    {
        Database::Transaction outer;
        addEvent("Undone", QDate(2006, 1, 10));
        ASSERT_EQ(
            sqlite3_exec(Database::Engine::connection(), "ROLLBACK", nullptr, nullptr, nullptr),
            SQLITE_OK);
        EXPECT_EQ(errorNumberOf([&] { addEvent("Alone", QDate(2006, 1, 11)); }),
                  ErrNum::DatabaseFailure);
        EXPECT_EQ(errorNumberOf([&] { outer.commit(); }), ErrNum::DatabaseFailure);
    }
    EXPECT_TRUE(outOfTransactions());
    addEvent("After", QDate(2006, 1, 12));
    EXPECT_EQ(eventsInFile(dbPath()), 1);
}

// A connection left inside a transaction that nobody owns is closed, which undoes it, and opened
// again before the next transaction, whose rows then reach the file.
TEST_F(StorageTest, AConnectionLeftInsideATransactionIsOpenedAgainBeforeTheNextOne) {
    ASSERT_EQ(sqlite3_exec(Database::Engine::connection(),
                           "BEGIN; INSERT INTO tblEventInfo (fldEventName) VALUES ('Stuck')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        Database::Transaction next;
        addEvent("Stored", QDate(2006, 1, 10));
        next.commit();
    }
    EXPECT_TRUE(outOfTransactions());
    EXPECT_EQ(scalar("SELECT group_concat(fldEventName) FROM tblEventInfo").toString(), "Stored");
    EXPECT_EQ(eventsInFile(dbPath()), 1);
}

// When the file cannot be opened again, the handler hears it once, no statement opens the file
// behind the user's back, and opening it anew ends the state.
TEST_F(StorageTest, AFileThatCannotBeOpenedAgainIsReportedOnceAndStoresNothingMore) {
    QStringList told;
    Database::setLostHandler(
        [&told](const QString& path, const AppError& e) { told << path + " " + e.description(); });
    addEvent("Kept", QDate(2006, 1, 10));
    // A folder takes the place of the open file.
    ASSERT_EQ(sqlite3_exec(Database::Engine::connection(), "BEGIN", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString kept = dbPath() + ".kept";
    ASSERT_TRUE(QFile::rename(dbPath(), kept));
    ASSERT_TRUE(QDir().mkdir(dbPath()));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_NE(errorNumberOf([] { Database::Transaction t; }), 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(dbPath())) << qPrintable(told[0]);
    EXPECT_FALSE(Database::isOpen());
    EXPECT_EQ(errorNumberOf([] { Database::execute(QStringLiteral("SELECT 1")); }),
              ErrNum::DatabaseFailure);
    Database::setLostHandler({});
    ASSERT_TRUE(QDir().rmdir(dbPath()));
    ASSERT_TRUE(QFile::rename(kept, dbPath()));
    Database::open(dbPath());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 1);
}

// Stands in for the system's file names: when the engine asks where a given path leads, the link
// there is first made to lead elsewhere, as another program might do at that moment.
struct LinkChangedOnTheEngine {
    static inline sqlite3_vfs* real = nullptr;
    static inline QByteArray link;
    static inline QString leadsTo;
    static int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
        if (!link.isEmpty() && link == name) {
            const QString path = QFile::decodeName(link);
            link.clear();
            QFile::remove(path);
            QFile::link(leadsTo, path);
        }
        return real->xFullPathname(real, name, size, out);
    }
    sqlite3_vfs vfs{};
    LinkChangedOnTheEngine(const QString& path, const QString& to) {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "link-changed";
        vfs.xFullPathname = fullPathname;
        link = QFile::encodeName(path);
        leadsTo = to;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~LinkChangedOnTheEngine() {
        link.clear();
        sqlite3_vfs_register(real, 1);
        sqlite3_vfs_unregister(&vfs);
    }
};

// A database file that is a link, made to lead to another file after the file was tested: the
// engine opens the file tested, with its records, and the other file stays as it was.
TEST_F(StorageTest, TheEngineOpensTheFileTestedWhereverTheLinkLeadsByThen) {
    fillAndClose(3);
    const QString tested = dbPath() + ".tested";
    const QString other = dbPath() + ".other";
    ASSERT_TRUE(QFile::rename(dbPath(), tested));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(QFile::link(QFileInfo(tested).fileName(), dbPath()));
    {
        LinkChangedOnTheEngine change(dbPath(), QFileInfo(other).fileName());
        EXPECT_EQ(errorNumberOf([&] { Database::open(dbPath()); }), 0);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo").toInt(), 3);
    Database::close();
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
}

// The events that the database file alone holds, without the log beside it: a copy of the file
// is opened on its own.
int eventsInFileAlone(const QString& path, const QString& copy) {
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return -1;
    return eventsInFile(copy);
}

// A disk that keeps failing every sync: a save says that the disk did not confirm it, never that
// nothing is stored. A commit whose log was written leaves no transaction open, and the file
// opened again shows its rows from the log alone; the checkpoint that would put them into the
// file fails until the disk works, and then the file itself holds them.
TEST_F(StorageTest, ASaveTheDiskDoesNotConfirmIsSaidSoAndConfirmedOnlyByASyncedCheckpoint) {
    Database::close();
    FailingSyncs disk(false);
    Database::open(dbPath());
    addEvent("Before", QDate(2006, 1, 9));
    Database::checkpoint();
    // A log begun anew fails at its first sync, before any row is written.
    addEvent("In the log", QDate(2006, 1, 9));
    disk.setFailing(true);
    try {
        addEvent("Alone", QDate(2006, 1, 10));
        ADD_FAILURE() << "stored on a disk that fails";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(),
                  "disk I/O error. The disk did not confirm the save: it may be stored or not.");
    }
    {
        Database::Transaction t;
        addEvent("In a transaction", QDate(2006, 1, 11));
        try {
            t.commit();
            ADD_FAILURE() << "committed on a disk that fails";
        } catch (const Database::UnconfirmedCommit& e) {
            EXPECT_EQ(e.engineWords(), "disk I/O error");
            EXPECT_TRUE(e.description().contains("it may be stored or not"));
        }
    }
    EXPECT_TRUE(outOfTransactions());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEventInfo WHERE fldEventName = 'In a transaction'"),
              1);
    const QString copy = dataFile("copy.sqlite");
    EXPECT_NE(errorNumberOf([] { Database::checkpoint(); }), 0);
    EXPECT_EQ(eventsInFileAlone(dbPath(), copy), 1);
    Database::open(dbPath());
    disk.setFailing(false);
    Database::checkpoint();
    EXPECT_EQ(eventsInFileAlone(dbPath(), copy), 3);
}

TEST(DataFolderTest, RelativeDataHomeIsIgnored) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(DataFolder::path(), QDir::homePath() + "/.local/share/Lanekeep");
    qputenv("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(DataFolder::path(), "/srv/data/Lanekeep");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder::path(), QDir::homePath() + "/.local/share/Lanekeep");
    qputenv("XDG_DATA_HOME", saved);
}

// ".." after a folder that is a link leads where the system takes it, out of the folder the link
// leads to: the data folder is the one whose database the engine then opens, not a new empty one
// made beside the link.
TEST(DataFolderTest, DotDotAfterALinkedFolderLeadsWhereTheSystemTakesIt) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(root + "/far/deep") && QDir().mkpath(root + "/home"));
    ASSERT_TRUE(QFile::link(root + "/far/deep", root + "/home/link"));
    const struct {
        QString given;
        QString folder;
    } cases[] = {
        {root + "/home/link/../share", root + "/far/share/Lanekeep"},
        {root + "/home/link/../../home/link/../share", root + "/far/share/Lanekeep"},
        {root + "/home/./link/../share/", root + "/far/share/Lanekeep"},
        {root + "/home/link/deep2/../share", root + "/home/link/share/Lanekeep"},
        {root + "/home/../share", root + "/share/Lanekeep"},
        {root + "/home/link/share", root + "/home/link/share/Lanekeep"},
    };
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    for (const auto& c : cases) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(c.given));
        EXPECT_EQ(DataFolder::path().toStdString(), c.folder.toStdString());
    }
    qputenv("XDG_DATA_HOME", saved);
}

// A chain of links is followed as far as the system follows one, 40 links, to the file at its
// end, which the engine opens; one link more is refused as the system refuses it, and said to be
// that, not a loop; a loop is said to be one.
TEST(DatabaseFileLinkTest, AChainOfLinksIsFollowedAsFarAsTheSystemFollowsIt) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString file = root + "/l0";
    QFile(file).open(QIODevice::WriteOnly);
    for (int i = 1; i <= 41; ++i)
        ASSERT_TRUE(
            QFile::link(QStringLiteral("l%1").arg(i - 1), root + QStringLiteral("/l%1").arg(i)));
    ASSERT_TRUE(QFile::link(root + "/loop2", root + "/loop1"));
    ASSERT_TRUE(QFile::link("loop1", root + "/loop2"));
    const struct {
        QString path;
        QString target;
        QString line;
    } cases[] = {
        {root + "/l1", file, "It is a link to the file\n" + file},
        {root + "/l40", file, "It is a link to the file\n" + file},
        {root + "/l41", root + "/l41",
         "It is a link that leads through more links than the system follows (40), never to a "
         "file."},
        {root + "/loop1", root + "/loop1",
         "It is a link that leads round in a loop, never to a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(Database::FileTest::target(c.path).toStdString(), c.target.toStdString());
        EXPECT_EQ(Database::FileTest::linkLine(c.path).toStdString(), c.line.toStdString());
    }
}

}  // namespace
