/*
 * Turns paths into open descriptors, moves bytes through them and pushes written data out to the
 * disk. The static openers put the path into their errors, while most calls on an open handle
 * report just the failed system call. Reading, writing and seeking share the kernel's one offset
 * per open file, so their order matters; the size and status questions go through fstat and leave
 * that offset alone. Interrupted and partial transfers are finished by loops in here, which
 * copyFile relies on to recognise the end of its source.
 */
#include "FileService/Files/FileHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <limits>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Files/HandedOverFile.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"

namespace nuvra {

namespace {

// The mode 0600 counts just when the flags contain O_CREAT and the file is new; otherwise the
// kernel ignores it. An open interrupted by a signal is tried again rather than reported.
int openOrThrow(const QString& path, int flags, const char* operation) {
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    // Named, so that a refusal says which file (a destination on a read-only disk, a name too long).
    if (fd < 0) throwAboutItem(SystemError::fromErrno(errno, QString::fromLatin1(operation)), path);
    return fd;
}

}  // namespace

FileHandle FileHandle::forReading(const QString& path) {
    // Non-blocking open, so that a FIFO cannot hang the worker before it is refused below. In a child, the
    // file it was asked about is the descriptor its parent handed over.
    UniqueFd opened = HandedOverFile::openForReading(path, O_NONBLOCK | O_NOCTTY);
    if (!opened) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open")), path);
    FileHandle handle(std::move(opened));
    // The type is asked of the open descriptor, not of the path, so the file that passes the check
    // is the one that gets read. The handle already owns the descriptor, so each throw below
    // closes it.
    const struct stat st = handle.status();
    // A folder has no content to read, and a device or pipe never ends (/dev/zero as a key file).
    if (S_ISDIR(st.st_mode)) throwAboutItem(SystemError::fromErrno(EISDIR, QStringLiteral("open")), path);
    if (!S_ISREG(st.st_mode)) throwAboutItem(SystemError::fromErrno(EINVAL, QStringLiteral("open")), path);
    ::fcntl(handle.descriptor(), F_SETFL, ::fcntl(handle.descriptor(), F_GETFL) & ~O_NONBLOCK);
    return handle;
}

// With no O_TRUNC, old bytes beyond what is written stay in place. O_NOFOLLOW makes a final
// symbolic link fail with ELOOP, but links among the parent folders are still followed.
FileHandle FileHandle::forWriting(const QString& path) {
    return FileHandle(openOrThrow(path, O_WRONLY | O_NOFOLLOW, "open"));
}

FileHandle FileHandle::createForWriting(const QString& path) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting for one; a FIFO
    // that does have a reader opens and is refused by the type check below.
    FileHandle handle(openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK, "create"));
    struct stat status {};
    if (::fstat(handle.descriptor(), &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    if (!S_ISREG(status.st_mode)) throwAboutItem(SystemError::fromErrno(EINVAL, QStringLiteral("create")), path);
    ::fcntl(handle.descriptor(), F_SETFL, ::fcntl(handle.descriptor(), F_GETFL) & ~O_NONBLOCK);
    // A file that already existed keeps its old mode through O_CREAT; narrow it.
    ::fchmod(handle.descriptor(), 0600);
    return handle;
}

// Keeps asking until `count` bytes are in or the kernel reports the end with 0: for a count of 10,
// pieces of 4 and 6 come back as one 10. If a later piece fails, the exception hides the bytes
// already read, though the offset has moved past them.
qsizetype FileHandle::read(char* buffer, qsizetype count) {
    qsizetype total = 0;
    while (total < count) {
        const ssize_t n = ::read(descriptor(), buffer + total, size_t(count - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("read"));
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

QByteArray FileHandle::read(qsizetype maxCount) {
    // Left uninitialized because the truncate below cuts off whatever the read did not fill.
    QByteArray data(maxCount, Qt::Uninitialized);
    data.truncate(read(data.data(), maxCount));
    return data;
}

QByteArray FileHandle::readExactly(qint64 count) {
    // Tested before the buffer is allocated, so a negative count, or one too large for qsizetype,
    // is reported as a malformed archive and does not reach the allocation.
    if (count < 0 || count > std::numeric_limits<qsizetype>::max())
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    if (count == 0) return {};
    QByteArray data = read(qsizetype(count));
    if (data.size() != count) throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    return data;
}

void FileHandle::writeAll(int descriptor, QByteArrayView data) {
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(descriptor, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("write"));
        }
        // A write that takes no bytes and reports no error would keep this loop running forever,
        // so it counts as an I/O error.
        if (n == 0) throw SystemError::fromErrno(EIO, QStringLiteral("write"));
        p += n;
        left -= n;
    }
}

quint64 FileHandle::copyFile(const QString& sourcePath, FileHandle& output, qsizetype chunkSize) {
    FileHandle source = forReading(sourcePath);
    // At least one byte: with an empty buffer the read would return 0, which the loop takes for
    // the end of the file.
    QByteArray buffer(std::max<qsizetype>(chunkSize, 1), Qt::Uninitialized);
    quint64 total = 0;
    for (;;) {
        const qsizetype n = source.read(buffer.data(), buffer.size());
        if (n == 0) break;
        throwIfCancelled();
        output.write(QByteArrayView(buffer.constData(), n));
        total += quint64(n);
        // With chunks of 4, a file of 10 bytes is read as 4, 4, 2 and stops here; one of 8 bytes
        // is read as 4, 4 and then 0, which ends the loop above.
        if (n < buffer.size()) break;  // read() returns short only at the end of the file
    }
    return total;
}

void FileHandle::seek(quint64 offset) {
    // off_t is signed, so a larger offset would turn negative in the cast below.
    if (offset > quint64(std::numeric_limits<off_t>::max()))
        throw SystemError::fromErrno(EINVAL, QStringLiteral("lseek"));
    if (::lseek(descriptor(), off_t(offset), SEEK_SET) < 0)
        throw SystemError::fromErrno(errno, QStringLiteral("lseek"));
}

quint64 FileHandle::seekToEnd() {
    const off_t end = ::lseek(descriptor(), 0, SEEK_END);
    if (end < 0) throw SystemError::fromErrno(errno, QStringLiteral("lseek"));
    return quint64(end);
}

quint64 FileHandle::offset() const {
    // Moving by 0 from the current position reports the offset without changing it.
    const off_t position = ::lseek(descriptor(), 0, SEEK_CUR);
    if (position < 0) throw SystemError::fromErrno(errno, QStringLiteral("lseek"));
    return quint64(position);
}

void FileHandle::synchronize() {
    if (::fsync(descriptor()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
}

void FileHandle::synchronizeUnlessCancelled() {
    // 64 MiB. A file of 150 MiB goes out in pieces starting at 0, 64 and 128 MiB; the last range
    // may reach past the end. The size is taken once, so anything appended meanwhile is left to
    // the final synchronize().
    constexpr qint64 kPiece = 64 << 20;
    const qint64 size = status().st_size;
    for (qint64 offset = 0; offset < size; offset += kPiece) {
        throwIfCancelled();
        writeOutAndWait(descriptor(), offset, kPiece);
    }
    throwIfCancelled();
    // The data is out already: this writes the file's metadata and flushes the disk's cache.
    synchronize();
}

void FileHandle::writeOutAndWait(int descriptor, qint64 offset, qint64 length) {
    // Waits for writeback already under way in the range, starts it for the pages still dirty,
    // then waits for that too. Neither metadata nor the disk's own cache is flushed, so this alone
    // does not make a file durable.
    constexpr unsigned kWriteAndWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    while (::sync_file_range(descriptor, off_t(offset), off_t(length), kWriteAndWait) != 0) {
        if (errno != EINTR) throw SystemError::fromErrno(errno, QStringLiteral("sync_file_range"));
    }
}

void FileHandle::startWriteback() noexcept { ::sync_file_range(descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE); }

struct stat FileHandle::status() const {
    struct stat st {};
    if (::fstat(descriptor(), &st) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat"));
    return st;
}

quint64 FileHandle::size() const {
    const auto st = status();
    return st.st_size < 0 ? 0 : quint64(st.st_size);
}

}  // namespace nuvra
