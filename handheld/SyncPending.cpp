#include "handheld/SyncPending.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "platform/FileReplacement.h"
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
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

Finished finishMarker(const QString& workFolder) {
    Finished done;
    const QString path = markerPath(workFolder);
    QFile file(path);
    if (!file.exists())
        return done;
    if (!file.open(QIODevice::ReadOnly)) {
        done.waitingFor << QStringLiteral("%1 cannot be read (%2).").arg(path, file.errorString());
        return done;
    }
    const std::optional<Marker> marker = parse(file.readAll());
    file.close();
    if (!marker) {
        done.waitingFor << QStringLiteral("%1 is cut short or damaged.").arg(path);
        return done;
    }

    // Every file is judged before any is touched: what cannot be judged now leaves all as it is.
    enum class Action { None, Place, Drop };
    // A run that added no event stored nothing that could be undone.
    const bool stored = marker->events.empty() || anyEventStored(marker->events);
    std::vector<Action> actions;
    size_t inPlace = 0;
    if (stored)
        for (const QString& original : marker->missingOriginals)
            done.waitingFor << QStringLiteral(
                                   "The archive copy %1 of what the import read is "
                                   "missing.")
                                   .arg(original);
    for (const StagedFile& f : marker->files) {
        const bool staged = QFileInfo::exists(f.staged);
        actions.push_back(staged ? Action::Drop : Action::None);
        if (!stored)
            continue;
        const QFileInfo target(f.target);
        if (!target.dir().exists()) {
            const QString missing =
                QStringLiteral("The folder %1 cannot be reached.").arg(target.absolutePath());
            if (!done.waitingFor.contains(missing))
                done.waitingFor << missing;
            continue;
        }
        if (f.readDigest.isEmpty())
            continue;
        QByteArray now;
        if (target.exists() && (now = fileDigest(f.target)).isEmpty()) {
            done.waitingFor << QStringLiteral("%1 cannot be read.").arg(f.target);
            continue;
        }
        // A target that changed since the run read it holds a newer export, never overwritten.
        const bool asRead = !now.isEmpty() && now == f.readDigest;
        if (staged && asRead)
            actions.back() = Action::Place;
        else if (!staged && asRead && now != f.stagedDigest)
            done.notReplaced << f.target;
        if (actions.back() == Action::Place || (!f.stagedDigest.isEmpty() && now == f.stagedDigest))
            ++inPlace;
    }
    if (!done.waitingFor.isEmpty()) {
        done.notReplaced.clear();
        return done;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        const StagedFile& f = marker->files[i];
        if (actions[i] == Action::Place)
            FileReplacement::putInPlace({f.staged, f.target, FileReplacement::Mode::Replace});
        else if (actions[i] == Action::Drop)
            QFile::remove(f.staged);
    }
    removeMarker(workFolder);
    done.completed = stored && !marker->files.empty() && inPlace == marker->files.size();
    return done;
}

void noteRewrites(const QString& workFolder, const QList<QByteArray>& digests) {
    QList<QByteArray> kept;
    QFile file(rewritesPath(workFolder));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                kept << line.trimmed();
    file.close();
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
    QFile file(rewritesPath(workFolder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray run = digests.join(' ');
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.trimmed() == run)
            return true;
    return false;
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
