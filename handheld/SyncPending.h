#pragma once
// What an import leaves for the next one to finish, and what it knows of its own files: the
// marker of a run between storing its rows and putting its last file in place, the digests of the
// rewrites it wrote, and the work and staged files a run killed on its way leaves behind.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "handheld/ImportedRows.h"

namespace SyncPending {

// The marker "PDASync-Pending.txt" in the work folder.
QString markerPath(const QString& workFolder);

// The digest (BLAKE2b-256, fast on large files) of a file's bytes in hexadecimal; empty when
// the file cannot be read or is not a regular file (never read, so that a FIFO cannot block).
QByteArray fileDigest(const QString& path);

// A replacement staged beside its target: what the target held when the run read it, and what
// the staged file holds.
struct StagedFile {
    QString staged;
    QString target;
    QByteArray readDigest;
    QByteArray stagedDigest;
};

// Whether any of these events (by key and record id) is stored: whether the run that added them
// stored its rows. The keys of rows undone are free again, and only an import stores a record id.
bool anyEventStored(const std::deque<ImportedEvent>& events);

// Writes the marker whole and synced: every event the run added (by key and record id), whose
// presence tells the next run that the rows were stored, and the staged files. Its last line
// holds the digest of the lines before it, so that a marker cut or damaged is known as such.
void writeMarker(const QString& workFolder, const std::deque<ImportedEvent>& events,
                 const std::vector<StagedFile>& files);
// Removes the marker and syncs its folder.
void removeMarker(const QString& workFolder);

// What the next run did with a marker it found.
struct Finished {
    // Why the marker could not be dealt with now (a folder or file out of reach, the disk that
    // cannot confirm the rows, a file that could not be put in place, the marker itself
    // unreadable); when any, the marker and the files it names are kept for a later run.
    QStringList waitingFor;
    // What the user may do about it, and what follows for that run's records.
    QString whatToDo;
    // Targets that still hold what the run read although their staged file is gone: they were
    // not replaced, which the user is told of.
    QStringList notReplaced;
    // Targets that hold neither what the run read nor what was to replace it (a newer export,
    // say): never overwritten, which the user is told of.
    QStringList changed;
    // The run's rows were stored and every one of its files is now in place: the export files
    // hold its rewrites, which only the handheld's next sync should read.
    bool completed = false;
};
// Finishes what a run cut short left, when there is a marker. Its rows count as stored when any
// of its events is there (once the database file holding it is synced) or any of its files
// holds its replacement: then each staged file goes in place where its target still holds what
// the run read. Not stored, the staged files are dropped. Then the marker is removed. A target
// or folder that cannot be judged, a marker that cannot be read, or rows that the disk cannot
// confirm leave everything as it is; a file that cannot be put in place leaves the marker, and
// the files not yet in place, to the next run.
Finished finishMarker(const QString& workFolder);

// Notes the digests of the three rewrites this run is about to put in place, together: an export
// file that holds fewer records than its count declares is cut, unless the three files read are
// the three rewrites of one run of the program's own, which keep the counts of the exports they
// replace. One file alone is not enough: a rewrite of a run that added nothing holds its header
// alone, as does an export cut right after its header.
void noteRewrites(const QString& workFolder, const QList<QByteArray>& digests);
bool areOwnRewrites(const QString& workFolder, const QStringList& paths);

// Removes what an earlier run killed on its way left behind: the work copies and rewrites of the
// work folder, and the files staged by the import (not yet put in place) in the work folder, the
// archive and, for a Palm, the synchronisation folder. Run only when no marker names any of them.
void removeLeftovers(const QString& workFolder, const QString& archiveFolder,
                     const QString& palmFolder);

}  // namespace SyncPending
