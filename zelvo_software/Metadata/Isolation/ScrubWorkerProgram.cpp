#include "Metadata/Isolation/ScrubWorkerProgram.h"

#include <QFileInfo>

namespace nuvra {

namespace {

bool runsFromBuildTree() {
    const QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString buildRoot = QFileInfo(QStringLiteral(NUVRA_BUILD_ROOT)).canonicalFilePath();
    return !buildRoot.isEmpty() && running.startsWith(buildRoot + u'/');
}

}  // namespace

// The build gives the paths (zelvo_software/CMakeLists.txt).
QString ScrubWorkerProgram::path() {
    return runsFromBuildTree() ? QStringLiteral(NUVRA_SCRUB_WORKER_BUILT)
                               : QStringLiteral(NUVRA_SCRUB_WORKER_INSTALLED);
}

QString ScrubWorkerProgram::moviePath() {
    return runsFromBuildTree() ? QStringLiteral(NUVRA_MOVIE_WORKER_BUILT)
                               : QStringLiteral(NUVRA_MOVIE_WORKER_INSTALLED);
}

}  // namespace nuvra
