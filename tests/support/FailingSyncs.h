#pragma once
// A disk that keeps failing every sync of the database file and its log, in the test's own
// process: while one of these is alive, files that SQLite opens afterwards go through a layer over
// the system's whose sync of a database or log answers with an I/O error while failing is on.
// Every other file (an export, the marker) is synced as ever, and the bytes written still reach
// the system's cache, as on a disk whose writes are cached but never confirmed.

#include <sqlite3.h>

class FailingSyncs {
public:
    // Connections opened from now on use the layer.
    explicit FailingSyncs(bool failingNow = true) {
        real() = sqlite3_vfs_find(nullptr);
        layer() = *real();
        layer().zName = "lanekeep-failing-syncs";
        layer().szOsFile = int(sizeof(File)) + real()->szOsFile;
        layer().xOpen = open;
        sqlite3_vfs_register(&layer(), 1);
        failing() = failingNow;
        failed() = 0;
        left() = -1;
    }
    ~FailingSyncs() {
        sqlite3_vfs_unregister(&layer());
        sqlite3_vfs_register(real(), 1);
        failing() = false;
    }
    FailingSyncs(const FailingSyncs&) = delete;
    FailingSyncs& operator=(const FailingSyncs&) = delete;

    // The disk works again, or fails again.
    void setFailing(bool on) {
        failing() = on;
        left() = -1;
    }
    // Only the next `n` syncs fail; the disk works after them.
    void failNext(int n) {
        failing() = n > 0;
        left() = n;
    }
    // The syncs failed so far.
    static int failedSyncs() { return failed(); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool watched;
        char pad[7];
    };

    static sqlite3_vfs*& real() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_vfs& layer() {
        static sqlite3_vfs vfs{};
        return vfs;
    }
    static bool& failing() {
        static bool on = false;
        return on;
    }
    static int& failed() {
        static int n = 0;
        return n;
    }
    // Syncs still to fail, or -1 for all of them.
    static int& left() {
        static int n = -1;
        return n;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->watched = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
        const int rc = real()->xOpen(real(), name, file->real, flags, out);
        file->base.pMethods = file->real->pMethods ? &methods() : nullptr;
        return rc;
    }

    static int sync(sqlite3_file* f, int flags) {
        if (failing() && reinterpret_cast<File*>(f)->watched) {
            ++failed();
            if (left() > 0 && --left() == 0)
                failing() = false;
            return SQLITE_IOERR_FSYNC;
        }
        return inner(f)->pMethods->xSync(inner(f), flags);
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return inner(f)->pMethods->xRead(inner(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return inner(f)->pMethods->xWrite(inner(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                return inner(f)->pMethods->xTruncate(inner(f), size);
            },
            sync,
            [](sqlite3_file* f, sqlite3_int64* size) {
                return inner(f)->pMethods->xFileSize(inner(f), size);
            },
            [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
            [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
            [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            },
            [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
            [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, p);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            },
            [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
            [](sqlite3_file* f, int remove) {
                return inner(f)->pMethods->xShmUnmap(inner(f), remove);
            },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return inner(f)->pMethods->xFetch(inner(f), o, n, p);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return inner(f)->pMethods->xUnfetch(inner(f), o, p);
            },
        };
        return m;
    }
};
