/*
 * Owns one POSIX file descriptor and reports failed opens, reads, writes and seeks as SystemError.
 * The factory functions open the file, the read, write and seek calls share the kernel's file
 * position, and the destructor closes the descriptor. A descriptor of -1 means that nothing is
 * owned, the state in which a moved-from or closed handle is left. Closing drops errors, so a
 * writer must call synchronize() before it to learn of a failed flush.
 */
#include "Vault/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <limits>
#include <utility>

#include "Core/SystemError.h"

namespace nuvra {

namespace {

int openOrThrow(const QString& path, int flags, const char* operation) {
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started later by exec; the mode 0600
        // counts only when O_CREAT makes a new file.
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw SystemError::fromErrno(errno, QString::fromLatin1(operation));
    return fd;
}

}  // namespace

FileHandle FileHandle::forReading(const QString& path) {
    // Non-blocking open, so that a FIFO cannot hang the worker before it is refused below.
    FileHandle handle(openOrThrow(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, "open"));
    struct stat status {};
    // The handle already owns the descriptor, so this throw and the ones below close it.
    if (::fstat(handle.m_fd, &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    // A device or pipe never ends (/dev/zero as a key file) and a folder has no content to read.
    if (S_ISDIR(status.st_mode)) throw SystemError::fromErrno(EISDIR, QStringLiteral("open"));
    if (!S_ISREG(status.st_mode)) throw SystemError::fromErrno(EINVAL, QStringLiteral("open"));
    ::fcntl(handle.m_fd, F_SETFL, ::fcntl(handle.m_fd, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

FileHandle FileHandle::forWriting(const QString& path) {
    // Neither creates nor truncates, so bytes that are not overwritten stay. O_NOFOLLOW refuses a
    // symbolic link as the last path component.
    return FileHandle(openOrThrow(path, O_WRONLY | O_NOFOLLOW, "open"));
}

FileHandle FileHandle::createForWriting(const QString& path) {
    FileHandle handle(openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "create"));
    // A file that already existed keeps its old mode through O_CREAT; narrow it.
    ::fchmod(handle.m_fd, 0600);
    return handle;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // Releases the descriptor held so far, which would otherwise leak; the self test above
        // keeps a self-move from closing it.
        closeIgnoringErrors();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { closeIgnoringErrors(); }

qint64 FileHandle::read(char* into, qint64 count) {
    qint64 total = 0;
    // Continues after short reads, so a result below count means that the file ended.
    while (total < count) {
        const ssize_t n = ::read(m_fd, into + total, static_cast<size_t>(count - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("read"));
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

QByteArray FileHandle::read(qint64 count) {
    QByteArray bytes(count, Qt::Uninitialized);
    bytes.truncate(read(bytes.data(), count));
    return bytes;
}

void FileHandle::write(QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The kernel may take only part of the bytes; the next round resumes at done.
        const ssize_t n = ::write(m_fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno(errno, QStringLiteral("write"));
        }
        done += n;
    }
}

void FileHandle::seek(quint64 offset) {
    // A larger offset would turn negative in the cast to off_t.
    if (offset > static_cast<quint64>(std::numeric_limits<off_t>::max()))
        throw SystemError::fromErrno(EINVAL, QStringLiteral("seek"));
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        throw SystemError::fromErrno(errno, QStringLiteral("seek"));
}

quint64 FileHandle::seekToEnd() {
    // Moves the file position to the end, unlike size(), which leaves it alone.
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0) throw SystemError::fromErrno(errno, QStringLiteral("seek"));
    return static_cast<quint64>(end);
}

quint64 FileHandle::offset() const {
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0) throw SystemError::fromErrno(errno, QStringLiteral("seek"));
    return static_cast<quint64>(position);
}

quint64 FileHandle::size() const {
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    return static_cast<quint64>(status.st_size);
}

void FileHandle::synchronize() {
    if (::fsync(m_fd) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
}

void FileHandle::closeIgnoringErrors() noexcept {
    // m_fd is -1 before close runs, so a repeated call cannot close a descriptor number that has
    // been reused.
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

}  // namespace nuvra
