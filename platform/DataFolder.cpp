#include "platform/DataFolder.h"

#include <QDir>

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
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

void setOverride(const QString& folder) {
    overrideFolder() = QDir::cleanPath(folder);
}

}  // namespace DataFolder
