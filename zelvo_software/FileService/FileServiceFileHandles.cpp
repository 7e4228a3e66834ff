/*
 * Moves bytes in loops that either finish or throw: writeAll pushes a whole buffer into a
 * descriptor, and copy streams a file into an output that the caller keeps open.
 */
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/FileHandle.h"
#include "FileService/FileService.h"

namespace nuvra {

void FileService::writeAll(QByteArrayView data, int descriptor) {
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;  // a signal is no reason to lose the write
            throw SystemError::fromErrno(errno, QStringLiteral("write"));
        }
        // Zero bytes without an error would repeat forever, so it counts as an I/O error.
        if (n == 0) throw SystemError::fromErrno(EIO, QStringLiteral("write"));
        p += n;
        left -= n;
    }
}

quint64 FileService::copy(const QString& sourcePath, FileHandle& output, qsizetype chunkSize) {
    FileHandle source = FileHandle::forReading(sourcePath);
    // At least one byte, since n == 0 is taken as the end of the file.
    QByteArray buffer(std::max<qsizetype>(chunkSize, 1), Qt::Uninitialized);
    quint64 total = 0;
    for (;;) {
        const qsizetype n = source.read(buffer.data(), buffer.size());
        if (n == 0) break;
        throwIfCancelled();
        output.write(QByteArrayView(buffer.constData(), n));
        total += quint64(n);
        if (n < buffer.size()) break;  // read() returns short only at the end of the file
    }
    return total;
}

}  // namespace nuvra
