#pragma once

// Reading and writing an open file. The descriptor is owned by a UniqueFd inside: moved, never copied,
// closed on destruction.

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

class FileHandle {
public:
    FileHandle() noexcept = default;
    explicit FileHandle(int descriptor) noexcept : m_fd(descriptor) {}
    explicit FileHandle(UniqueFd descriptor) noexcept : m_fd(std::move(descriptor)) {}

    // Opens an existing regular file for reading at offset 0 (links are followed, as any reader does).
    // A folder is refused with EISDIR, a device or pipe with EINVAL. Throws SystemError (domain
    // "POSIX", errno) unchanged.
    static FileHandle forReading(const QString& path);

    // Opens an existing file for writing at offset 0 without creating, truncating or following a
    // final symbolic link. Throws SystemError.
    static FileHandle forWriting(const QString& path);

    // Creates the file empty with mode 0600 (an existing regular file is truncated; a final symbolic
    // link is refused) and opens it for writing.
    static FileHandle createForWriting(const QString& path);

    bool isOpen() const noexcept { return m_fd.isValid(); }
    int descriptor() const noexcept { return m_fd.get(); }
    int release() noexcept { return m_fd.release(); }

    // Reads up to `count` bytes; fewer only at the end of the file. Retries interrupted reads.
    qsizetype read(char* buffer, qsizetype count);
    QByteArray read(qsizetype maxCount);

    // Exactly `count` bytes or ZIPArchiveReaderError::invalidCentralDirectory; 0 reads nothing.
    QByteArray readExactly(qint64 count);

    // Writes every byte; retries interrupted and partial writes. Throws SystemError.
    void write(QByteArrayView data) { writeAll(m_fd.get(), data); }
    // The same for a descriptor owned elsewhere.
    static void writeAll(int descriptor, QByteArrayView data);
    // Appends a whole file to `output` in pieces of `chunkSize`, cancellation tested between pieces;
    // returns the bytes copied.
    static quint64 copyFile(const QString& sourcePath, FileHandle& output, qsizetype chunkSize);

    void seek(quint64 offset);
    quint64 seekToEnd();
    quint64 offset() const;
    void synchronize();
    // As synchronize(), written out and waited for a piece at a time with the thread's cancellation checked
    // between pieces (TaskCancelled): a stop does not wait for gigabytes of writeback of a file it throws away.
    void synchronizeUnlessCancelled();
    // Writes out the bytes from `offset` (`length` of them, 0 for all to the end) of a descriptor owned
    // elsewhere and waits for them alone, not for the rest of the file or its metadata.
    static void writeOutAndWait(int descriptor, qint64 offset, qint64 length);
    // Starts writing the file's data to the device without waiting for it, so that a sync at the end of a
    // run has little left to wait for. Only a hint: a failure shows at that sync.
    void startWriteback() noexcept;
    struct stat status() const;
    quint64 size() const;

    // Closes the descriptor; an error of the close is dropped.
    void closeQuietly() noexcept { m_fd.reset(); }
    void closeIgnoringErrors() noexcept { closeQuietly(); }

private:
    UniqueFd m_fd;
};

}  // namespace nuvra
