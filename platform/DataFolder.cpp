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
    return QDir::cleanPath(base + QStringLiteral("/Lanekeep"));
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
    overrideFolder() = QDir::cleanPath(folder);
}

}  // namespace DataFolder
