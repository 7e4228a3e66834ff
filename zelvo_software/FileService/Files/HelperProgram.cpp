/*
 * Chooses between two given paths by where the running executable really lies, with symbolic links
 * resolved.
 */
#include "FileService/Files/HelperProgram.h"

#include <QFileInfo>

namespace nuvra {

QString HelperProgram::path(const QString& built, const QString& installed) {
    // The build gives its root (zelvo_software/CMakeLists.txt).
    const QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString buildRoot = QFileInfo(QStringLiteral(NUVRA_BUILD_ROOT)).canonicalFilePath();
    // The added slash keeps /src/build2 from passing for /src/build. A root that no longer exists
    // resolves to an empty path, which selects the installed program.
    return !buildRoot.isEmpty() && running.startsWith(buildRoot + u'/') ? built : installed;
}

}  // namespace nuvra
