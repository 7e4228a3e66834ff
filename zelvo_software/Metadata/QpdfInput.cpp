#include "Metadata/QpdfInput.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDFSystemError.hh>

#include "FileService/Files/HandedOverFile.h"

namespace nuvra {

namespace {

// The whole file, or nothing when it is larger than `limit` or cannot be read.
bool readWhole(int fd, std::size_t limit, std::string& bytes) {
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
    if (!read) bytes.clear();
    return read;
}

}  // namespace

QpdfInput::QpdfInput(const QString& path) : m_path(QFile::encodeName(path).toStdString()) {
    // In a child, the descriptor its parent handed over.
    m_file = HandedOverFile::openForReading(path);
    if (!m_file) {
        m_openError = errno;
        return;
    }
    struct stat status {};
    if (::fstat(m_file.get(), &status) == 0 && status.st_size > 0) m_size = std::size_t(status.st_size);
    if (readWhole(m_file.get(), kInMemoryBytes, m_bytes)) {
        m_buffer = std::make_unique<Buffer>(reinterpret_cast<unsigned char*>(m_bytes.data()), m_bytes.size());
        m_file.reset();
    }
}

QpdfInput::~QpdfInput() = default;

std::shared_ptr<InputSource> QpdfInput::source() const {
    if (m_buffer) return std::make_shared<BufferInputSource>(m_path, m_buffer.get(), false);
    if (!m_file) throw QPDFSystemError("open " + m_path, m_openError);
    const int copy = ::fcntl(m_file.get(), F_DUPFD_CLOEXEC, 0);
    FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, "rb");
    if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0) {
        const int error = errno;
        if (stream != nullptr) std::fclose(stream);
        else if (copy >= 0) ::close(copy);
        throw QPDFSystemError("open " + m_path, error);
    }
    return std::make_shared<FileInputSource>(m_path.c_str(), stream, true);
}

}  // namespace nuvra
