#pragma once
// Files that are not regular files, made for real in a test's folder: a FIFO, a folder, a socket,
// and device nodes of the test's own (never one under /dev, which a missing refusal could
// replace). And the guards that keep a test from hanging or filling the disk when the program
// it tests wrongly opens such a file: the FIFO's other end opened once a grace time has passed,
// and a limit on the size of the files written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

namespace NotRegular {

inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

inline bool makeFolder(const QString& path) {
    return QDir().mkpath(path);
}

// A socket file bound in the folder; the descriptor stays open for the test's life, which does
// no harm.
inline bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The null (1, 3) or zero (1, 5) device as a node of the test's own in `folder`, or, where the
// test may not make one, a link to the system's: reached only where nothing can replace it.
// Returns the node or link made; `own` tells which.
inline QString device(const QString& folder, const char* name, unsigned minor, bool& own) {
    const QString path = QDir(folder).filePath(QLatin1String(name));
    own = ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
    if (!own)
        QFile::link(QStringLiteral("/dev/") + QLatin1String(name), path);
    return path;
}

// The kinds a test goes through: what each is made as at a path, and how a refusal names it.
inline const QStringList Kinds = {QStringLiteral("FIFO"), QStringLiteral("folder"),
                                  QStringLiteral("socket"), QStringLiteral("link to null"),
                                  QStringLiteral("link to zero")};

// Makes one of the Kinds at `path`, the device nodes in `scratch`; returns what a refusal says
// the path is ("a FIFO", "a link to <node>, a character device"), empty when it could not.
inline QString make(const QString& kind, const QString& path, const QString& scratch) {
    if (kind == QLatin1String("FIFO"))
        return makeFifo(path) ? QStringLiteral("a FIFO") : QString();
    if (kind == QLatin1String("folder"))
        return makeFolder(path) ? QStringLiteral("a folder") : QString();
    if (kind == QLatin1String("socket"))
        return makeSocket(path) ? QStringLiteral("a socket") : QString();
    const bool zero = kind == QLatin1String("link to zero");
    bool own = false;
    const QString node = device(scratch, zero ? "zero" : "null", zero ? 5 : 3, own);
    if (!QFile::link(node, path))
        return QString();
    return QStringLiteral("a link to %1, a character device")
        .arg(QFileInfo(node).canonicalFilePath());
}

// Whether the device nodes made in `scratch` (or the links made in their place) are still what
// they were made as, or not made at all.
inline bool devicesIntact(const QString& scratch) {
    const std::pair<const char*, unsigned> nodes[] = {{"null", 3}, {"zero", 5}};
    for (const auto& [name, minor] : nodes) {
        const QString path = QDir(scratch).filePath(QLatin1String(name));
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        if (!S_ISCHR(st.st_mode) || st.st_rdev != ::makedev(1, minor))
            return false;
    }
    return true;
}

// What lstat says a path is: "FIFO", "folder", "socket", "device", "link", "file" or "none".
inline QString kindOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("device");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    return QStringLiteral("file");
}

}  // namespace NotRegular

// While it lives, a program that blocks on opening one of these FIFOs (which it should never
// open) is let go once the grace time has passed: the other end is opened and closed again, so
// that a reader reads the end of the file and a writer's write fails, and the test fails in
// place of hanging. A test that passes never waits for it.
class FifoGuard {
public:
    explicit FifoGuard(QStringList fifos, int graceSeconds = 10) : fifos_(std::move(fifos)) {
        // A write into a FIFO whose reader is gone fails, rather than ending the tests.
        previous_ = std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([this, graceSeconds] {
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::seconds(graceSeconds);
            while (!done_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!done_) {
                released_ = true;
                for (const QString& fifo : fifos_) {
                    const QByteArray name = QFile::encodeName(fifo);
                    for (int flags : {O_WRONLY, O_RDONLY}) {
                        const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
                        if (fd >= 0)
                            ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~FifoGuard() {
        done_ = true;
        thread_.join();
        std::signal(SIGPIPE, previous_);
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    // Whether the program had to be let go.
    bool released() const { return released_; }

private:
    QStringList fifos_;
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
    void (*previous_)(int) = SIG_DFL;
};

// While it lives, no file of the process grows past `bytes`: a copy that wrongly reads a device
// that never ends fails there in place of filling the disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};
