#pragma once
// Files replaced whole: the new content is written beside the file, flushed and synced to disk,
// renamed over it, and its folder synced, so that after a crash or a power cut the file holds
// either what it held or the whole new content, never a part of it and never nothing.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "platform/AppError.h"

class FileReplacement {
public:
    // Replace: the new file takes the place of a file of that name. Keep: a file of that name
    // is never touched, and putting the new one in place fails.
    enum class Mode { Replace, Keep };
    struct Staged {
        QString staged;  // the new content, beside the file
        QString target;
        Mode mode = Mode::Replace;
    };

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Removes what was staged and not put in place.
    ~FileReplacement();

    // A file's new content is written beside it under a name of its own (the target's name, six
    // random letters or digits, six more that a digest of the user, the target's name and the
    // first six gives, and ".lkpart"), created exclusively, with the mode and owner of the file
    // it replaces. Whether a file name is one that this program, run by this user, gave a file
    // staged for that target, and for which.
    static bool isStagedName(const QString& fileName, QString* targetName = nullptr);
    // Removes the staged files left in a folder (by a program killed before it put them in
    // place) whose target names `ours` accepts: only files whose names show them to be this
    // user's program's own, never a file of another name, a link or another user's staging.
    static void removeStaged(const QString& folder,
                             const std::function<bool(const QString&)>& ours);

    // A target to replace that is a link stands for the file it leads to, replaced in its stead.
    // Only regular files are copied from or replaced: a source or target that is (or leads to)
    // a FIFO, a device, a folder or a socket is refused, naming it and what it is, before
    // anything is read or written.
    // Writes a copy of `from` whole beside `target`, synced; throws AppError (53 when `from`
    // is missing, 76 when the folder of `target` is, 61 on a full disk, 75 otherwise, and 75
    // "Permission denied" when the target is a file the user may not write, which is never
    // replaced, and 75 when the new file could not keep its owner and would cut the access that
    // its owner, the user or its group had), and then nothing is left beside the target.
    void stageCopy(const QString& from, const QString& target, Mode mode = Mode::Replace);
    void stageBytes(const QByteArray& bytes, const QString& target, Mode mode = Mode::Replace);
    // Puts the staged files in place in the order they were staged, each folder synced after
    // its rename. Throws AppError at the first that fails; the rest stay staged. A folder that
    // cannot be synced after the rename throws FolderNotSynced: that file is in place.
    void putInPlace();
    // Syncs the folders of the staged files, so that their names last as their content does.
    void syncFolders() const;
    // What is staged and not yet in place.
    const std::vector<Staged>& staged() const { return staged_; }
    // Forgets the staged files without removing them: someone else puts them in place.
    void release() { staged_.clear(); }

    // One staged file put in place, its folder synced after (FolderNotSynced when it cannot
    // be). A target that is no longer a regular file is refused and nothing renamed.
    static void putInPlace(const Staged& file);
    // Syncs a folder, so that the names created, renamed or removed in it last.
    static void syncFolder(const QString& folder);
    // The same, without throwing: 0 when synced (or on a file system that cannot sync a folder),
    // else the system's error; `opened` tells whether the folder could be opened at all.
    static int folderSyncError(const QString& folder, bool* opened = nullptr);

private:
    std::vector<Staged> staged_;
};

// A file put in place whose folder could not be synced after: the file is there, whole and with
// its new content, but until the system writes the folder out a power cut may still undo it.
class FolderNotSynced : public AppError {
public:
    FolderNotSynced(const QString& file, const QString& folder, const QString& reason);
    const QString& file() const { return file_; }
    const QString& folder() const { return folder_; }
    // The system's words for what kept the folder from being synced.
    const QString& reason() const { return reason_; }

private:
    QString file_;
    QString folder_;
    QString reason_;
};

// A file written whole with these bytes, or left as it was (AppError thrown).
void replaceFile(const QString& path, const QByteArray& bytes);
// A copy of `from` written whole over `to`, or `to` left as it was.
void copyFileReplacing(const QString& from, const QString& to);
// A copy of `from` under a name that no file has; a file of that name is never overwritten.
void copyFileKeeping(const QString& from, const QString& to);
