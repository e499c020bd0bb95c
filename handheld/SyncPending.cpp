#include "handheld/SyncPending.h"

#include <dirent.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/Database.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"
#include "platform/Statement.h"

namespace SyncPending {

namespace {

const QByteArray Heading =
    "Lanekeep import: files to put in place once its rows are stored, version 2";
// The marker of earlier versions: the first and last event, and each file with the archive copy
// of what the run read there, without digests and without a last line.
const QByteArray OldHeading = "Lanekeep import: files to put in place once its rows are stored";

// The rewrites noted: enough for the runs between two synchronisations of the handheld.
constexpr int RewritesKept = 8;

const char* const CdbNames[] = {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"};
const char* const WorkNames[] = {"tblEvent.tmp", "tblGame.tmp", "tblFrame.tmp",
                                 "tblEvent.out", "tblGame.out", "tblFrame.out"};

const char MarkerName[] = "PDASync-Pending.txt";
const char RewritesName[] = "PDASync-Rewrites.txt";

QString rewritesPath(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(RewritesName));
}

QByteArray field(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString fromField(const QByteArray& bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

bool isOneOf(const QString& name, const auto& names) {
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

struct Marker {
    std::deque<ImportedEvent> events;
    std::vector<StagedFile> files;
    // An earlier version's archive copies that are gone: what the run read there is unknown.
    QStringList missingOriginals;
};

// The marker's content, or nothing when it is cut short or damaged.
std::optional<Marker> parse(const QByteArray& bytes) {
    const bool old = bytes.startsWith(OldHeading + "\r\n");
    if (!old) {
        // The last line holds the digest of everything before it.
        const qsizetype end = bytes.lastIndexOf("\r\nend ") + 2;
        if (!bytes.startsWith(Heading + "\r\n") || end < 2 || !bytes.endsWith("\r\n") ||
            bytes.mid(end + 4).trimmed() != digestOf(bytes.left(end)))
            return std::nullopt;
    }
    Marker marker;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].trimmed().split(' ');
        if (parts.size() == 3 && parts[0] == "event") {
            bool ok = false;
            const qint64 key = parts[1].toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            marker.events.push_back({key, QString(), fromField(parts[2])});
        } else if (!old && parts.size() == 5 && parts[0] == "file") {
            marker.files.push_back({fromField(parts[1]), fromField(parts[2]), parts[3], parts[4]});
        } else if (old && parts.size() == 4 && parts[0] == "file") {
            // What the run read there is known only from its archive copy.
            const QString original = fromField(parts[3]);
            marker.files.push_back(
                {fromField(parts[1]), fromField(parts[2]), fileDigest(original), QByteArray()});
            if (marker.files.back().readDigest.isEmpty())
                marker.missingOriginals << original;
        } else if (!(parts.size() == 2 && parts[0] == "end") && !lines[i].trimmed().isEmpty()) {
            return std::nullopt;
        }
    }
    return marker;
}

}  // namespace

bool anyEventStored(const std::deque<ImportedEvent>& events) {
    Statement row(
        QStringLiteral("SELECT COUNT(*) FROM tblEventInfo WHERE fldSessionNum = ? AND "
                       "fldHHRecordID = ?"));
    for (const ImportedEvent& e : events) {
        row.bind(1, e.key);
        row.bind(2, e.recordId);
        if (row.step() && row.columnInt64(0) > 0)
            return true;
    }
    return false;
}

QString markerPath(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(MarkerName));
}

QByteArray fileDigest(const QString& path) {
    // Never a read that blocks on a FIFO or runs on along a device.
    QFile file;
    try {
        RegularFile::open(file, path);
    } catch (const AppError&) {
        return QByteArray();
    }
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result().toHex();
}

void writeMarker(const QString& workFolder, const std::deque<ImportedEvent>& events,
                 const std::vector<StagedFile>& files) {
    QByteArray text = Heading + "\r\n";
    for (const ImportedEvent& e : events)
        text += "event " + QByteArray::number(e.key) + ' ' + field(e.recordId) + "\r\n";
    for (const StagedFile& f : files)
        text += "file " + field(f.staged) + ' ' + field(f.target) + ' ' + f.readDigest + ' ' +
                f.stagedDigest + "\r\n";
    text += "end " + digestOf(text) + "\r\n";
    replaceFile(markerPath(workFolder), text);
}

void removeMarker(const QString& workFolder) {
    QFile::remove(markerPath(workFolder));
    FileReplacement::syncFolder(workFolder);
}

namespace {

// What a target holds now, against what the run read there and what was to replace it.
enum class Holds { Unknown, AsRead, Replacement, Other };

// Why a folder cannot show its files: missing, unreadable, or empty as a drive that is not
// mounted leaves its mount point. Empty when its files can be looked for.
QString folderOutOfReach(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder %1 cannot be reached.").arg(folder);
    // Listed as the program's user lists it: permission bits alone do not tell.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QStringLiteral("The folder %1 cannot be reached: it cannot be read (%2).")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    bool empty = true;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    ::closedir(dir);
    if (empty)
        return QStringLiteral(
                   "The folder %1 cannot be reached: it is empty, as a drive that is not "
                   "mounted leaves it.")
            .arg(folder);
    return QString();
}

// What a target holds, or why that cannot be told now (in `missing`).
Holds judge(const StagedFile& f, QStringList& missing) {
    const QString folder = QFileInfo(f.target).absolutePath();
    const QString away = folderOutOfReach(folder);
    if (!away.isEmpty()) {
        if (!missing.contains(away))
            missing << away;
        return Holds::Unknown;
    }
    if (!QFileInfo::exists(f.target)) {
        missing << QStringLiteral("%1 cannot be reached: it is not there.").arg(f.target);
        return Holds::Unknown;
    }
    const QString what = RegularFile::whatItIs(f.target);
    const QByteArray now = what.isEmpty() ? fileDigest(f.target) : QByteArray();
    if (now.isEmpty()) {
        missing << (what.isEmpty()
                        ? QStringLiteral("%1 cannot be reached: it cannot be read.").arg(f.target)
                        : QStringLiteral("%1 cannot be reached: it is %2, not a regular file.")
                              .arg(f.target, what));
        return Holds::Unknown;
    }
    if (now == f.readDigest)
        return Holds::AsRead;
    // A replacement that holds what the run read proves nothing; one that differs shows that
    // the run got as far as putting its files in place, so its rows were stored.
    if (!f.stagedDigest.isEmpty() && now == f.stagedDigest)
        return Holds::Replacement;
    return Holds::Other;
}

// What the user may do with a marker that nothing will mend, and what follows for that run.
QString moveMarkerAside(const QString& path) {
    return QStringLiteral(
               "move %1 out of its folder and import again: that import "
               "reads the export files as they are then. Where records of the earlier import are "
               "stored already, it asks about each as a duplicate: answer No to each, so that "
               "every record is stored once (the handheld then keeps those records, and later "
               "imports ask about them again).")
        .arg(path);
}

// A recovery that stops partway: what it would have told of files left as they were waits with
// the rest for the run that finishes it.
Finished waitPartway(Finished& done, const QStringList& why, const QString& whatToDo) {
    done.notReplaced.clear();
    done.changed.clear();
    done.waitingFor << why;
    done.whatToDo = whatToDo;
    return done;
}

}  // namespace

Finished finishMarker(const QString& workFolder) {
    Finished done;
    const QString path = markerPath(workFolder);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return done;
    QFile file;
    QString unreadable;
    try {
        RegularFile::open(file, path);
    } catch (const AppError& e) {
        unreadable = e.description();
    }
    const QByteArray bytes = unreadable.isEmpty() ? file.readAll() : QByteArray();
    if (unreadable.isEmpty() && file.error() != QFileDevice::NoError)
        unreadable = file.errorString();
    file.close();
    if (!unreadable.isEmpty()) {
        done.waitingFor
            << QStringLiteral("Its marker %1 cannot be read (%2).").arg(path, unreadable);
        // What is no file never becomes a marker to read: only the way out is left.
        if (!RegularFile::whatItIs(path).isEmpty())
            done.whatToDo = QStringLiteral("It is no marker Lanekeep wrote. To import, ") +
                            moveMarkerAside(path);
        else
            done.whatToDo = QStringLiteral(
                                "Once Lanekeep may read the marker, the next import finishes that "
                                "run before it reads anything; to import without it, ") +
                            moveMarkerAside(path);
        return done;
    }
    const std::optional<Marker> marker = parse(bytes);
    if (!marker) {
        done.waitingFor << QStringLiteral(
                               "Its marker %1, which names the files it left and the events "
                               "whose presence shows that its records were stored, is cut short "
                               "or damaged: Lanekeep cannot tell from it what to finish.")
                               .arg(path);
        done.whatToDo = QStringLiteral("To import without it, ") + moveMarkerAside(path);
        return done;
    }

    // Every file is judged before any is touched: what cannot be judged now leaves all as it is.
    QStringList missing;
    std::vector<Holds> holds;
    bool replaced = false;
    for (const StagedFile& f : marker->files) {
        holds.push_back(judge(f, missing));
        replaced = replaced || holds.back() == Holds::Replacement;
    }
    // A run that added no event stored nothing that could be undone. Its rows are known stored
    // from any of its events (the user may have deleted others since), or from any of its files
    // already replaced, whose rows were stored before the first was.
    const bool eventsThere = !marker->events.empty() && anyEventStored(marker->events);
    const bool stored = marker->events.empty() || eventsThere || replaced;
    done.whatToDo = QStringLiteral(
                        "The marker and the files it names are kept as they are: once they can be "
                        "reached again (the folder mounted, or the files put back), the next "
                        "import finishes that run before it reads anything. Should they never "
                        "come back, ") +
                    moveMarkerAside(path);
    if (stored)
        for (const QString& original : marker->missingOriginals)
            missing << QStringLiteral("The archive copy %1 of what the import read is missing.")
                           .arg(original);
    // Without its events, the rows are judged stored or not only from every one of its files.
    if (!missing.isEmpty()) {
        done.waitingFor = missing;
        return done;
    }
    // Rows read back after a commit whose sync failed may come from a log the disk never took:
    // they count only once the database file holding them is synced.
    if (eventsThere) {
        try {
            Database::checkpoint();
        } catch (const AppError& e) {
            done.waitingFor << QStringLiteral(
                                   "Lanekeep cannot confirm that its records reached the disk "
                                   "(%1).")
                                   .arg(e.description());
            done.whatToDo = QStringLiteral(
                "The marker and its files are kept as they are: once the disk works again, the "
                "next import finishes that run, or undoes it when its records are not stored.");
            return done;
        }
    }

    enum class Action { None, Place, Drop };
    std::vector<Action> actions;
    size_t inPlace = 0;
    for (size_t i = 0; i < marker->files.size(); ++i) {
        const StagedFile& f = marker->files[i];
        const bool staged = QFileInfo::exists(f.staged);
        Action action = staged ? Action::Drop : Action::None;
        if (stored && !f.readDigest.isEmpty()) {
            // A target that changed since the run read it holds a newer export, never
            // overwritten.
            if (staged && holds[i] == Holds::AsRead)
                action = Action::Place;
            else if (!staged && holds[i] == Holds::AsRead && f.readDigest != f.stagedDigest)
                done.notReplaced << f.target;
            else if (holds[i] == Holds::Other)
                done.changed << f.target;
        }
        if (stored && (action == Action::Place || holds[i] == Holds::Replacement ||
                       (!f.stagedDigest.isEmpty() && holds[i] == Holds::AsRead &&
                        f.readDigest == f.stagedDigest)))
            ++inPlace;
        actions.push_back(action);
    }
    // A file that cannot be put in place leaves the marker for the next run, which finds the
    // files put in place before it holding their replacements.
    QStringList placed;
    for (size_t i = 0; i < actions.size(); ++i) {
        const StagedFile& f = marker->files[i];
        if (actions[i] != Action::Place)
            continue;
        try {
            FileReplacement::putInPlace({f.staged, f.target, FileReplacement::Mode::Replace});
        } catch (const FolderNotSynced&) {
            // In place all the same: its folder is synced again below, with every other one,
            // before the marker goes.
        } catch (const AppError& e) {
            QStringList why{QStringLiteral("Its records are stored, but %1 could not be put in "
                                           "place: %2.")
                                .arg(f.target, e.description())};
            if (!placed.isEmpty())
                why << QStringLiteral("These files were put in place already: %1.")
                           .arg(placed.join(QStringLiteral(", ")));
            return waitPartway(done, why,
                               QStringLiteral("The marker and the files still to put in place "
                                              "are kept: once the file can be replaced, the next "
                                              "import finishes that run before it reads "
                                              "anything."));
        }
        placed << f.target;
    }
    // A run whose folder could not be synced after a rename left its files in place: their names
    // are made sure of before the marker that vouches for them goes.
    if (stored) {
        QStringList synced;
        for (const StagedFile& f : marker->files) {
            const QString folder = QFileInfo(f.target).absolutePath();
            if (synced.contains(folder))
                continue;
            try {
                FileReplacement::syncFolder(folder);
            } catch (const AppError& e) {
                return waitPartway(
                    done,
                    {QStringLiteral("Its records are stored and its files are in place, but "
                                    "their folder %1 could not be synced: %2.")
                         .arg(folder, e.description())},
                    QStringLiteral("The marker is kept: once the folder can be synced, the next "
                                   "import makes sure of that run's files before it reads "
                                   "anything."));
            }
            synced << folder;
        }
    }
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == Action::Drop)
            QFile::remove(marker->files[i].staged);
    removeMarker(workFolder);
    done.completed = stored && !marker->files.empty() && inPlace == marker->files.size();
    return done;
}

namespace {

// The runs noted, a line each; none when the notes cannot be read. Never a read that blocks on a
// FIFO put in their place: replacing them then names it.
QList<QByteArray> notedRuns(const QString& workFolder) {
    QList<QByteArray> runs;
    QFile file;
    try {
        RegularFile::open(file, rewritesPath(workFolder));
    } catch (const AppError&) {
        return runs;
    }
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            runs << line.trimmed();
    return runs;
}

}  // namespace

void noteRewrites(const QString& workFolder, const QList<QByteArray>& digests) {
    // The notes are the program's own: never written through a link into another file.
    RegularFile::requireNoLink(rewritesPath(workFolder));
    QList<QByteArray> kept = notedRuns(workFolder);
    kept << digests.join(' ');
    if (kept.size() > RewritesKept)
        kept = kept.mid(kept.size() - RewritesKept);
    replaceFile(rewritesPath(workFolder), kept.join("\r\n") + "\r\n");
}

bool areOwnRewrites(const QString& workFolder, const QStringList& paths) {
    QByteArrayList digests;
    for (const QString& path : paths) {
        digests << fileDigest(path);
        if (digests.back().isEmpty())
            return false;
    }
    return notedRuns(workFolder).contains(digests.join(' '));
}

void removeLeftovers(const QString& workFolder, const QString& archiveFolder,
                     const QString& palmFolder) {
    // Only the files a run makes: a link of that name is someone else's.
    for (const char* name : WorkNames) {
        const QFileInfo file(QDir(workFolder).filePath(QLatin1String(name)));
        if (file.isFile() && !file.isSymLink())
            QFile::remove(file.filePath());
    }
    FileReplacement::removeStaged(workFolder, [](const QString& target) {
        return isOneOf(target, CdbNames) || isOneOf(target, WorkNames) ||
               target == QLatin1String(MarkerName) || target == QLatin1String(RewritesName);
    });
    // The archive copies: "tblEvent-" and the run's stamp, ".cdb".
    FileReplacement::removeStaged(archiveFolder, [](const QString& target) {
        return target.startsWith(QLatin1String("tbl")) && target.endsWith(QLatin1String(".cdb"));
    });
    if (!palmFolder.isEmpty())
        FileReplacement::removeStaged(
            palmFolder, [](const QString& target) { return isOneOf(target, CdbNames); });
}

}  // namespace SyncPending
