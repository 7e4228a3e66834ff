#include "Metadata/WorkingCopyFile.h"

#include <fcntl.h>

#include <QFile>

#include "Core/SystemError.h"
#include "FileService/SecureRemover.h"

namespace nuvra {

FileHandle WorkingCopyFile::create(const QString& path) {
    SecureRemover::removeItem(path);
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    return FileHandle(descriptor);
}

void WorkingCopyFile::discard(const QString& path) noexcept { SecureRemover::removeItem(path); }

}  // namespace nuvra
