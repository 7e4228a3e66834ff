#include "Metadata/DescriptorIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace nuvra {

namespace {

// Reads in the 256 KiB blocks the rest of the program reads in; writes gather 1 MiB before a system call.
constexpr int kReadBufferSize = 256 * 1024;
constexpr int kWriteBufferSize = 1024 * 1024;

}  // namespace

DescriptorIo::DescriptorIo(int descriptor, Direction direction, CancellationToken token)
    : m_descriptor(descriptor), m_token(std::move(token)) {
    const bool writing = direction == Direction::writing;
    const int size = writing ? kWriteBufferSize : kReadBufferSize;
    auto* buffer = static_cast<unsigned char*>(av_malloc(size_t(size)));
    if (!buffer) throw std::bad_alloc();
    m_context = avio_alloc_context(buffer, size, writing ? 1 : 0, this, writing ? nullptr : &readPacket,
                                   writing ? &writePacket : nullptr, &seek);
    if (!m_context) {
        av_free(buffer);
        throw std::bad_alloc();
    }
}

DescriptorIo::~DescriptorIo() {
    // FFmpeg may have swapped the buffer for one of its own; free whichever it holds now.
    av_freep(&m_context->buffer);
    avio_context_free(&m_context);
}

int DescriptorIo::readPacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<DescriptorIo*>(opaque);
    if (self->m_token.isCancelled()) return AVERROR_EXIT;
    ssize_t n;
    do {
        n = ::read(self->m_descriptor, buffer, size_t(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        self->m_systemError = errno;
        return AVERROR(errno);
    }
    return n == 0 ? AVERROR_EOF : int(n);
}

int DescriptorIo::writePacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<DescriptorIo*>(opaque);
    if (self->m_token.isCancelled()) return AVERROR_EXIT;
    int written = 0;
    while (written < size) {
        const ssize_t n = ::write(self->m_descriptor, buffer + written, size_t(size - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            self->m_systemError = errno;
            return AVERROR(errno);
        }
        written += int(n);
    }
    return written;
}

int64_t DescriptorIo::seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<DescriptorIo*>(opaque);
    if (self->m_token.isCancelled()) return AVERROR_EXIT;
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        if (::fstat(self->m_descriptor, &status) != 0) return AVERROR(errno);
        return status.st_size;
    }
    // A seek that fails is the demuxer's business (a broken offset in the file), not a failing disk.
    const off_t position = ::lseek(self->m_descriptor, off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

}  // namespace nuvra
