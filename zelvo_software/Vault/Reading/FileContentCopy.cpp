/*
 * Copies from one descriptor to another in pieces, with a cancellation test before each one. The
 * kernel copies directly where it can; otherwise the loop changes for good to reads and writes
 * through a buffer.
 */
#include "Vault/Reading/FileContentCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <vector>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"

namespace nuvra {

quint64 copyFileContent(int from, int to, qint64 pieceSize) {
    // At least one byte, because a zero-length copy returns 0, which the loop takes for the end of
    // the file.
    const size_t piece = size_t(std::max<qint64>(pieceSize, 1));
    bool kernelCopy = true;
    std::vector<char> buffer;
    quint64 total = 0;
    for (;;) {
        throwIfCancelled();
        ssize_t copied = -1;
        if (kernelCopy) {
            // Null offsets make the kernel advance both descriptors' own positions, so a later
            // change to plain reads continues where the copy stopped.
            copied = ::copy_file_range(from, nullptr, to, nullptr, piece, 0);
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;  // these two files need plain reads and writes
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(piece);
            copied = ::read(from, buffer.data(), buffer.size());
            for (ssize_t written = 0; written < copied;) {
                const ssize_t n = ::write(to, buffer.data() + written, size_t(copied - written));
                if (n < 0 && errno != EINTR) throw SystemError::fromErrno(errno, QStringLiteral("write"));
                // A write may take less than offered: of 10 bytes read, a write of 6 leaves 4 for
                // the next round.
                if (n > 0) written += n;
            }
        }
        if (copied == 0) return total;
        if (copied < 0) {
            // An interrupted call moved no data, so the piece is simply tried again.
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("copy"));
        }
        total += quint64(copied);
    }
}

quint64 copyFileContent(const QString& sourcePath, int to, qint64 pieceSize) {
    const int from = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    try {
        const quint64 copied = copyFileContent(from, to, pieceSize);
        ::close(from);
        return copied;
    } catch (...) {
        ::close(from);
        throw;
    }
}

}  // namespace nuvra
