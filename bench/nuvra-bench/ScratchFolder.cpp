#include "ScratchFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "Engine/Operations/PlaceFailureMessages.h"

namespace nuvra::bench {

ScratchFolder::ScratchFolder() {
    // Made here rather than by QTemporaryDir, which keeps the reason to itself; and TMPDIR read as it is
    // (QDir::tempPath() answers nothing for a folder that does not exist).
    const QString variable = qEnvironmentVariable("TMPDIR");
    const QString base = QDir::cleanPath(variable.isEmpty() ? QStringLiteral("/tmp") : variable);
    QByteArray name = QFile::encodeName(base + QStringLiteral("/nuvra-bench-XXXXXX"));
    if (!::mkdtemp(name.data())) {
        int error = errno;
        // A folder that is there yet answers that nothing is (/proc, /proc/self/fd: the kernel's own folders
        // take no new name) refuses to be written: said so, not that it is missing.
        struct stat folder {};
        if (error == ENOENT && ::stat(QFile::encodeName(base).constData(), &folder) == 0 && S_ISDIR(folder.st_mode))
            error = EACCES;
        throwAboutItem(SystemError(QString::fromLatin1(PlaceFailureMessages::systemTemporaryDomain), error,
                                   SystemError::fromErrno(error, QStringLiteral("mkdtemp")).text()),
                       base);
    }
    m_path = QFile::decodeName(name);
}

ScratchFolder::~ScratchFolder() { QDir(m_path).removeRecursively(); }

}  // namespace nuvra::bench
