#pragma once
// The test for a previous instance of the program: a lock file in the data folder, which a
// crashed instance does not leave stuck (the lock names its process and host, and a lock of a
// process that no longer runs on this host is stale); and the test for another process that
// holds a file open under a lock (a database in use).

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath);
    // False only when another running instance holds the lock, or one on another computer
    // (otherHost() then names it); true when this process now holds it, or when the lock
    // cannot be taken for another reason (failure() then says why), since a broken lock must
    // never keep the user out.
    bool acquire();
    // Why the lock could not be taken although no other instance runs; empty when it was taken.
    const QString& failure() const { return failure_; }
    const QString& path() const { return path_; }
    // The computer named by a refused lock written elsewhere, and the process it names there;
    // empty when the lock was written on this one. Whether a copy still runs there cannot be
    // tested from here.
    const QString& otherHost() const { return otherHost_; }
    qint64 otherPid() const { return otherPid_; }

private:
    QString path_;
    QString failure_;
    QString otherHost_;
    qint64 otherPid_ = 0;
    std::unique_ptr<QLockFile> lock_;
};

// Another process that holds a lock on a file, and the name of its program (empty when the
// system does not tell).
struct FileHolder {
    qint64 pid = 0;
    QString program;
    // The holder runs the same program as this process.
    bool sameProgram = false;
};
// The process that holds a lock on the file, if any; nothing when none does or the file cannot
// be read. Call it only while this process holds no lock on the file: the system drops a
// process's locks on a file when any of its descriptors for that file is closed.
std::optional<FileHolder> findFileHolder(const QString& path);
