/*
 * Owns one POSIX descriptor and turns failing system calls into SystemError. Reads, writes and
 * seeks share the descriptor's single file position, so each starts where the last one ended,
 * while status and size leave it alone. The buffer read does the looping, the QByteArray read
 * trims its result, and readExactly refuses a short one.
 */
#include "FileService/FileHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "Core/SystemError.h"
#include "FileService/ZIPArchiveReaderError.h"

namespace nuvra {

// Without the self check, closeQuietly would close the very descriptor about to be taken over.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        closeQuietly();
        m_fd = other.release();
    }
    return *this;
}

FileHandle FileHandle::forReading(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    FileHandle handle(fd);
    // open(2) grants a folder for reading; a reader of file content must refuse it like other systems do.
    if (S_ISDIR(handle.status().st_mode)) throw SystemError::fromErrno(EISDIR, QStringLiteral("open"));
    return handle;
}

FileHandle FileHandle::forWriting(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        // With neither O_CREAT nor O_TRUNC the file must exist already, and old bytes that are not
        // written over stay. O_NOFOLLOW makes open fail on a final symbolic link.
        fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw SystemError::fromErrno(errno, QStringLiteral("open"));
    return FileHandle(fd);
}

qsizetype FileHandle::read(char* buffer, qsizetype count) {
    qsizetype total = 0;
    // One call may return less than asked: for 10 bytes, reads of 4 and 6 give 10, while 4 and
    // then end of file gives 4.
    while (total < count) {
        const ssize_t n = ::read(m_fd, buffer + total, size_t(count - total));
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
    QByteArray data(maxCount, Qt::Uninitialized);
    data.truncate(read(data.data(), maxCount));
    return data;
}

QByteArray FileHandle::readExactly(qint64 count) {
    // Checked before the cast below, which could cut the count short where qsizetype is 32 bits
    // wide.
    if (count < 0 || count > std::numeric_limits<qsizetype>::max())
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    if (count == 0) return {};
    QByteArray data = read(qsizetype(count));
    if (data.size() != count) throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    return data;
}

void FileHandle::write(QByteArrayView data) {
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("write"));
        }
        // Without this throw, a write that makes no progress would loop forever.
        if (n == 0) throw SystemError::fromErrno(EIO, QStringLiteral("write"));
        p += n;
        left -= n;
    }
}

void FileHandle::seek(quint64 offset) {
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (offset > quint64(std::numeric_limits<off_t>::max()))
        throw SystemError::fromErrno(EINVAL, QStringLiteral("lseek"));
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0) throw SystemError::fromErrno(errno, QStringLiteral("lseek"));
}

struct stat FileHandle::status() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fstat"));
    return st;
}

quint64 FileHandle::size() const {
    const auto st = status();
    return st.st_size < 0 ? 0 : quint64(st.st_size);
}

void FileHandle::closeQuietly() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);  // Linux releases the descriptor even when close reports an error: never retry.
        // Marks the handle as empty, so a second call closes nothing.
        m_fd = -1;
    }
}

}  // namespace nuvra
