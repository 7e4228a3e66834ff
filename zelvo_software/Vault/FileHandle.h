#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace nuvra {

// An open file descriptor, closed when the handle goes away. Failures throw SystemError
// (domain "POSIX", the errno of the call), as the file system reports them.
class FileHandle {
public:
    // Opens an existing regular file read-only at offset 0; folders, devices and pipes are refused.
    static FileHandle forReading(const QString& path);
    // Opens an existing file for writing at offset 0, without truncating it; a link is refused.
    static FileHandle forWriting(const QString& path);
    // Creates `path` empty with mode 0600 (an existing regular file is truncated; a link is refused)
    // and opens it for writing.
    static FileHandle createForWriting(const QString& path);

    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool isOpen() const noexcept { return m_fd >= 0; }
    int descriptor() const noexcept { return m_fd; }

    // Reads up to `count` bytes at the current position; fewer only at the end of the file.
    qint64 read(char* into, qint64 count);
    QByteArray read(qint64 count);
    // Writes all of `bytes` at the current position.
    void write(QByteArrayView bytes);
    void seek(quint64 offset);
    quint64 seekToEnd();
    quint64 offset() const;
    quint64 size() const;
    void synchronize();

    // Closes the descriptor, dropping any error of the close.
    void closeIgnoringErrors() noexcept;

private:
    explicit FileHandle(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace nuvra
