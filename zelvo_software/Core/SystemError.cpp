/*
 * Builds errno errors by joining the operation and strerror's text, as in "open: No such file or
 * directory" for ENOENT.
 */
#include "Core/SystemError.h"

#include <cstring>

namespace nuvra {

SystemError SystemError::fromErrno(int error, const QString& operation) {
    return SystemError(QStringLiteral("POSIX"), error,
                       operation + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace nuvra
