#include "Metadata/QpdfInput.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/FileInputSource.hh>

namespace nuvra {

namespace {

// The whole file, or nothing when it is larger than `limit` or cannot be read.
bool readWhole(const std::string& path, std::size_t limit, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                std::size_t(status.st_size) <= limit;
    if (read) {
        bytes.resize(std::size_t(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += std::size_t(got);
        }
        // A file that changed size meanwhile is read as qpdf reads a file.
        char more;
        read = done == bytes.size() && ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    if (!read) bytes.clear();
    return read;
}

}  // namespace

QpdfInput::QpdfInput(const QString& path) : m_path(QFile::encodeName(path).toStdString()) {
    if (readWhole(m_path, kInMemoryBytes, m_bytes))
        m_buffer = std::make_unique<Buffer>(reinterpret_cast<unsigned char*>(m_bytes.data()), m_bytes.size());
}

QpdfInput::~QpdfInput() = default;

std::shared_ptr<InputSource> QpdfInput::source() const {
    if (m_buffer) return std::make_shared<BufferInputSource>(m_path, m_buffer.get(), false);
    return std::make_shared<FileInputSource>(m_path.c_str());
}

}  // namespace nuvra
