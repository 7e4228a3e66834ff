#include "Metadata/Isolation/ScrubWorkerProgram.h"

#include <QFile>
#include <QFileInfo>

namespace nuvra {

// The build gives the three paths (zelvo_software/CMakeLists.txt).
QString ScrubWorkerProgram::path() {
    const QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString buildRoot = QFileInfo(QStringLiteral(NUVRA_BUILD_ROOT)).canonicalFilePath();
    if (!buildRoot.isEmpty() && running.startsWith(buildRoot + u'/')) return QStringLiteral(NUVRA_SCRUB_WORKER_BUILT);
    return QStringLiteral(NUVRA_SCRUB_WORKER_INSTALLED);
}

}  // namespace nuvra
