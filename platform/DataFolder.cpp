#include "platform/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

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
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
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
