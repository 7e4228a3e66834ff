#include "Engine/EngineEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include "Core/OwnerOnlyFolder.h"

namespace nuvra {

bool isRunningUnderTestHost() { return qEnvironmentVariableIsSet(kTestHostVariable); }

QString applicationSupportDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("Nuvra"));
    ensureOwnerOnlyFolder(folder);
    return folder;
}

QString applicationSupportSubdirectory(const QString& name) {
    const QString folder = QDir(applicationSupportDirectory()).filePath(name);
    ensureOwnerOnlyFolder(folder);
    return folder;
}

void removeStaleCacheFolders() {
    for (const char* name : {"TextIndex", "PreviewCatalog"})
        QDir(applicationSupportSubdirectory(QString::fromLatin1(name))).removeRecursively();
}

}  // namespace nuvra
