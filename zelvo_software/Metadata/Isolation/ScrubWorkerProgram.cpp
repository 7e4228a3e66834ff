/*
 * Resolves the paths of the three worker programs, each by handing HelperProgram::path two
 * literals fixed at compile time, one for the built program and one for the installed one, so a
 * missing definition stops the build.
 */
#include "Metadata/Isolation/ScrubWorkerProgram.h"

#include "FileService/Files/HelperProgram.h"

namespace nuvra {

// The build gives the paths (zelvo_software/CMakeLists.txt).
QString ScrubWorkerProgram::path() {
    return HelperProgram::path(QStringLiteral(NUVRA_SCRUB_WORKER_BUILT), QStringLiteral(NUVRA_SCRUB_WORKER_INSTALLED));
}

QString ScrubWorkerProgram::moviePath() {
    return HelperProgram::path(QStringLiteral(NUVRA_MOVIE_WORKER_BUILT), QStringLiteral(NUVRA_MOVIE_WORKER_INSTALLED));
}

QString ScrubWorkerProgram::previewPath() {
    return HelperProgram::path(QStringLiteral(NUVRA_PREVIEW_WORKER_BUILT),
                               QStringLiteral(NUVRA_PREVIEW_WORKER_INSTALLED));
}

}  // namespace nuvra
