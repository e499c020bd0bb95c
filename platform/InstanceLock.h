#pragma once
// The test for a previous instance of the program: a lock file in the data folder that the
// running instance holds under the system's lock, which ends with its process, so that a crash
// leaves nothing stuck and two copies started together cannot both take it. The file names the
// holder's process and computer, for a copy on another computer sharing the folder; and the test
// for another process that holds a file open under a lock (a database in use).

#include <QString>
#include <optional>

class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath);
    // Gives the lock up; the file stays, emptied, so that no other copy can be left holding a
    // removed file while a third makes a new one.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False only when another running instance holds the lock, or one on another computer
    // (otherHost() then names it); true when this process now holds it, or when the lock
    // cannot be taken for another reason (failure() then says why), since a broken lock must
    // never keep the user out.
    bool acquire();
    // Why the lock could not be taken although no other instance runs; empty when it was taken.
    const QString& failure() const { return failure_; }
    // Why the lock taken could not be written with this copy's process and computer (a full
    // disk, say); empty when it was written, or not taken. A copy on another computer sharing
    // the folder then cannot tell that this one runs.
    const QString& unwritten() const { return unwritten_; }
    const QString& path() const { return path_; }
    // The computer named by a refused lock written elsewhere, and the process it names there;
    // empty when the lock was written on this one. Whether a copy still runs there cannot be
    // tested from here.
    const QString& otherHost() const { return otherHost_; }
    qint64 otherPid() const { return otherPid_; }

private:
    QString path_;
    QString failure_;
    QString unwritten_;
    QString otherHost_;
    qint64 otherPid_ = 0;
    int fd_ = -1;  // the lock file, held, while this instance holds the lock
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
