#include "platform/DataFolder.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/RegularFile.h"

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}

// The system's reason why the path does not allow the access, or nothing.
std::optional<QString> refused(const QString& path, int access) {
    if (::access(QFile::encodeName(path).constData(), access) == 0)
        return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The path cleaned as the system reads it: ".." after a folder that is a link leads out of the
// folder the link leads to, not back to where the link lies, so what comes up to the last ".."
// is followed as the system follows it (when it exists: when it does not, no file can be reached
// through it either way). The rest is cleaned as written, its links kept as the user named them.
QString systemClean(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = path.split(QLatin1Char('/'));
    const qsizetype last = parts.lastIndexOf(QStringLiteral(".."));
    if (last < 0)
        return clean;
    const QString upTo = parts.mid(0, last + 1).join(QLatin1Char('/'));
    const QString real = QFileInfo(upTo).canonicalFilePath();
    if (real.isEmpty())
        return clean;
    return QDir::cleanPath(real + QLatin1Char('/') + parts.mid(last + 1).join(QLatin1Char('/')));
}
}  // namespace

namespace DataFolder {

QString path() {
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    // A relative XDG_DATA_HOME is invalid and ignored, so that the data never follows the
    // folder the program happens to be started from.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return systemClean(base + QStringLiteral("/Lanekeep"));
}

QString file(const QString& name) {
    return path() + QLatin1Char('/') + name;
}

bool ensureExists() {
    return QDir().mkpath(path());
}

QString reportsFolder() {
    QString folder = file(QStringLiteral("Reports"));
    QDir().mkpath(folder);
    return folder;
}

QString accessProblem(const QString& file) {
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const bool exists = QFileInfo::exists(file);
    if (exists)
        if (auto why = refused(file, R_OK))
            return QStringLiteral("The file cannot be read: %1.").arg(*why);
    // What stands in the folder's place is no folder to be written, whatever its rights say.
    if (const QFileInfo place(folder); place.exists() && !place.isDir()) {
        const QString what = RegularFile::whatItIs(folder);
        return QStringLiteral("%1 is %2, not a folder.")
            .arg(folder, what.isEmpty() ? QStringLiteral("a file") : what);
    }
    if (auto why = refused(folder, W_OK | X_OK))
        return QStringLiteral("The folder %1 cannot be written: %2.").arg(folder, *why);
    if (exists)
        if (auto why = refused(file, W_OK))
            return QStringLiteral("The file cannot be written: %1.").arg(*why);
    return QString();
}

void setOverride(const QString& folder) {
    overrideFolder() = systemClean(folder);
}

}  // namespace DataFolder
