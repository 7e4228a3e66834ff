#include "FileService/Zip/FileZipEntryProvider.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Files/ItemLocation.h"
#include "FileService/Files/ItemStatus.h"
#include "FileService/Files/SourceReadStamp.h"

namespace nuvra {

namespace {

// The planned file, opened so that what is read is what planning saw: never through a final link
// swapped in since (O_NOFOLLOW, relative to the open folder), and in the planned state (a link swapped in
// higher up leads to another file; a file rewritten since planning, its time set back or not, has another
// status change time).
FileHandle openPlannedFile(const QString& path, const std::optional<ArchiveFileIdentity>& planned) {
    const ItemLocation location = ItemLocation::open(path);
    int descriptor;
    do {
        descriptor = ::openat(location.folder.get(), location.name.constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // A source that changed since planning is named, as is a planned one that is gone since or one
        // that no longer opens.
        if (errno == ELOOP) SourceReadStamp::changedWhileRead(path);
        if (errno == ENOENT && planned) SourceReadStamp::removedWhileRead(path);
        throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open")), path);
    }
    FileHandle file(descriptor);
    const ItemStatus status = ItemStatus::ofDescriptor(descriptor);
    if (!status.isRegularFile()) SourceReadStamp::changedWhileRead(path);
    if (planned) SourceReadStamp(*planned).requireUnchanged(descriptor, path);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return file;
}

class FileBlockReader final : public ZipEntryBlockReader {
public:
    FileBlockReader(FileHandle file, QString path)
        : m_file(std::move(file)),
          m_stamp(SourceReadStamp::ofDescriptor(m_file.descriptor())),
          m_path(std::move(path)) {}

    qsizetype readAt(quint64 offset, char* buffer, qsizetype count) const override {
        qsizetype done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(m_file.descriptor(), buffer + done, size_t(count - done), off_t(offset + quint64(done)));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw SystemError::fromErrno(errno, QStringLiteral("pread"));
            }
            if (n == 0) break;
            done += n;
        }
        return done;
    }

    void requireUnchanged() const override { m_stamp.requireUnchanged(m_file.descriptor(), m_path); }

private:
    FileHandle m_file;
    SourceReadStamp m_stamp;
    QString m_path;
};

}  // namespace

std::shared_ptr<const ZipEntryBlockReader> FileZipEntryProvider::openBlockReader() const {
    return std::make_shared<FileBlockReader>(openPlannedFile(m_path, m_identity), m_path);
}

void FileZipEntryProvider::stream(qsizetype chunkSize, const ZipChunkBody& body) const {
    FileHandle file = openPlannedFile(m_path, m_identity);
    const SourceReadStamp stamp = SourceReadStamp::ofDescriptor(file.descriptor());
    ::posix_fadvise(file.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // A small file needs no buffer of a whole piece; a file that has grown still streams in full.
    const qsizetype piece = std::max<qsizetype>(chunkSize, 1);
    const quint64 wanted = std::max<quint64>(m_size, 64 * 1024);
    QByteArray buffer(qsizetype(std::min<quint64>(wanted, quint64(piece))), Qt::Uninitialized);
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n == 0) break;
        throwIfCancelled();
        body(QByteArrayView(buffer.constData(), n));
        if (n < buffer.size()) break;  // read() came back short only because it met the end
    }
    stamp.requireUnchanged(file.descriptor(), m_path);
}

}  // namespace nuvra
