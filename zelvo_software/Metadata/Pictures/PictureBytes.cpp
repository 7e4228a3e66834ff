#include "Metadata/Pictures/PictureBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileService/FileHandle.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {

bool MappedPicture::open(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = m_file.size();
    if (size == 0) {
        m_bytes = {};
        return true;
    }
    const uchar* data = m_file.map(0, size);
    if (data == nullptr) return false;
    m_bytes = Bytes(data, size_t(size));
    return true;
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
