/*
 * Places the engine's folder under the user's data location and clears two named cache folders in
 * it. One path helper serves the creating function and the path-only one.
 */
#include "Engine/EngineEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include "Core/OwnerOnlyFolder.h"

namespace nuvra {

namespace {

QString applicationSupportPath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base would give a path relative to the working directory.
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("Nuvra"));
}

}  // namespace

QString applicationSupportDirectory() {
    const QString folder = applicationSupportPath();
    ensureOwnerOnlyFolder(folder);
    return folder;
}

QString legacyCacheFolder(const QString& name) { return QDir(applicationSupportPath()).filePath(name); }

void removeStaleCacheFolders() {
    applicationSupportDirectory();
    for (const char* name : {"TextIndex", "PreviewCatalog"})
        QDir(legacyCacheFolder(QString::fromLatin1(name))).removeRecursively();
}

}  // namespace nuvra
