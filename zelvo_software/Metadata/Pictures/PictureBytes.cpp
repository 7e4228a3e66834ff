#include "Metadata/Pictures/PictureBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileService/FileHandle.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {

bool MappedPicture::open(const QString& path) {
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (status.st_size == 0) return true;
    // Populated at once: faulting the pages in one by one costs more than reading them.
    void* data = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (data == MAP_FAILED) return false;
    m_bytes = Bytes(static_cast<const uint8_t*>(data), size_t(status.st_size));
    return true;
}

MappedPicture::~MappedPicture() {
    if (!m_bytes.empty()) ::munmap(const_cast<uint8_t*>(m_bytes.data()), m_bytes.size());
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
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
}

DestinationGuard::~DestinationGuard() {
    if (!m_released) removeQuietly(m_path);
}

void removeQuietly(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

}  // namespace nuvra::pictures
