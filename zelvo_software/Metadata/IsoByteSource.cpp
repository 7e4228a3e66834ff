/*
 * Serves random reads from a descriptor or from memory, refusing a range past the known size
 * before copying anything.
 */
#include "Metadata/IsoByteSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nuvra {

DescriptorByteSource::DescriptorByteSource(int descriptor) : m_descriptor(descriptor) {
    struct stat status {};
    // If fstat fails or this is not a regular file, the size stays 0 and every non-empty read is
    // refused.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) m_size = quint64(status.st_size);
}

bool DescriptorByteSource::readAt(quint64 offset, char* into, qsizetype count) const {
    // Subtracting from the size avoids the overflow that offset + count could cause.
    if (count < 0 || offset > m_size || quint64(count) > m_size - offset) return false;
    qsizetype done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_descriptor, into + done, size_t(count - done), off_t(offset + quint64(done)));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size taken at construction.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool MemoryByteSource::readAt(quint64 offset, char* into, qsizetype count) const {
    const quint64 size = quint64(m_bytes.size());
    if (count < 0 || offset > size || quint64(count) > size - offset) return false;
    if (count > 0) std::memcpy(into, m_bytes.data() + offset, size_t(count));
    return true;
}

}  // namespace nuvra
