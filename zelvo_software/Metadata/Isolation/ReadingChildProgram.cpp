/*
 * Each method hands two paths fixed at build time, one built and one installed, to
 * HelperProgram::path, which settles on the one returned.
 */
#include "Metadata/Isolation/ReadingChildProgram.h"

#include "FileService/Files/HelperProgram.h"

namespace nuvra {

// The build gives the paths (zelvo_software/CMakeLists.txt).
QString ReadingChildProgram::path() {
    // Both macros must expand to string literals, since QStringLiteral takes nothing else.
    return HelperProgram::path(QStringLiteral(NUVRA_SCRUB_WORKER_BUILT), QStringLiteral(NUVRA_SCRUB_WORKER_INSTALLED));
}

QString ReadingChildProgram::moviePath() {
    return HelperProgram::path(QStringLiteral(NUVRA_MOVIE_WORKER_BUILT), QStringLiteral(NUVRA_MOVIE_WORKER_INSTALLED));
}

QString ReadingChildProgram::previewPath() {
    return HelperProgram::path(QStringLiteral(NUVRA_PREVIEW_WORKER_BUILT),
                               QStringLiteral(NUVRA_PREVIEW_WORKER_INSTALLED));
}

}  // namespace nuvra
