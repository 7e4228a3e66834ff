/*
 * Reads source pictures and creates or removes the files written from them. MappedPicture::open
 * copies smaller files into anonymous memory and maps larger ones; either way m_mapping records
 * what to unmap and m_bytes what readers see. On the output side, writeNewFile builds on
 * createNewFile, and DestinationGuard removes its path unless released.
 */
#include "Metadata/Pictures/PictureBytes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileService/Files/FileHandle.h"
#include "FileService/Files/HandedOverFile.h"
#include "FileService/Temporary/SecureRemover.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {

namespace {

constexpr size_t kReadWholeLimit = size_t(64) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

// Fills `buffer` from the descriptor; false when the file ended early or a read failed.
bool readAll(int fd, uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave, for instance because it was
        // shortened meanwhile.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool MappedPicture::open(const QString& path) {
    const UniqueFd fd = HandedOverFile::openForReading(path);
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // mmap refuses a length of zero; with m_mapping left empty, the destructor has nothing to
    // unmap.
    if (status.st_size == 0) return true;
    const size_t size = size_t(status.st_size);
    if (size <= kReadWholeLimit) {
        // Read into memory backed by huge pages where the system offers them: touching a mapped file (or a
        // fresh buffer) page by page costs more than the one copy out of the page cache.
        const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
        // The length is rounded up to whole 2 MiB pages: a 3 MiB file gets 4 MiB.
        void* buffer = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer == MAP_FAILED) return false;
        ::madvise(buffer, length, MADV_HUGEPAGE);
        // Recorded before the read, so the destructor frees the buffer even when readAll fails.
        m_mapping = Bytes(static_cast<const uint8_t*>(buffer), length);
        if (!readAll(fd.get(), static_cast<uint8_t*>(buffer), size)) return false;
        // Only the file's own size is exposed; the zero padding up to `length` must not pass for
        // picture bytes.
        m_bytes = Bytes(static_cast<const uint8_t*>(buffer), size);
        return true;
    }
    // The mapping stays valid after `fd` closes on return.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (data == MAP_FAILED) return false;
    m_mapping = Bytes(static_cast<const uint8_t*>(data), size);
    m_bytes = m_mapping;
    return true;
}

MappedPicture::~MappedPicture() {
    if (!m_mapping.empty()) ::munmap(const_cast<uint8_t*>(m_mapping.data()), m_mapping.size());
}

int createNewFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return fd;
}

void writeNewFile(const QString& path, QByteArrayView data) {
    UniqueFd fd(createNewFile(path));
    try {
        FileHandle::writeAll(fd.get(), data);
    } catch (...) {
        // A partly written file stays at `path`; removing it is the caller's part.
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
}

DestinationGuard::~DestinationGuard() {
    if (!m_released) removeQuietly(m_path);
}

void removeQuietly(const QString& path) { SecureRemover::removeItem(path); }

}  // namespace nuvra::pictures
