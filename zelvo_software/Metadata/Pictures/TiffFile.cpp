/*
 * Opens libtiff handles over bytes in memory for reading, or over a file descriptor for writing,
 * with handlers that belong to the one TiffFile. In memory, libtiff calls back into the static
 * functions here, which move a position through the stream held by the object. Errors from
 * opening, reading, writing and closing gather in one flag, which close() turns into its result.
 */
#include "Metadata/Pictures/TiffFile.h"

#include <unistd.h>

#include <cstring>

namespace nuvra::pictures {
namespace {

// 512 << 20 is 536,870,912 bytes, or 512 MiB, for one allocation and not for the sum of them.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(512) << 20;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

int TiffFile::onError(TIFF*, void* self, const char*, const char*, va_list) {
    static_cast<TiffFile*>(self)->m_hadError = true;
    // A nonzero return tells libtiff that the message is dealt with, so its global handler does
    // not print it.
    return 1;
}

int TiffFile::onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t TiffFile::readMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* stream = static_cast<MemoryStream*>(handle);
    if (size <= 0 || stream->at >= stream->bytes.size()) return 0;
    // A read across the end is shortened: with 40 bytes left, a request for 100 copies 40 and
    // returns 40, and the next one returns 0.
    const size_t count = std::min<uint64_t>(uint64_t(size), stream->bytes.size() - stream->at);
    std::memcpy(buffer, stream->bytes.data() + stream->at, count);
    stream->at += count;
    return tmsize_t(count);
}

tmsize_t TiffFile::writeMemory(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffFile::seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(handle);
    uint64_t base = whence == SEEK_CUR ? stream->at : whence == SEEK_END ? stream->bytes.size() : 0;
    // The offset is unsigned, so a backward seek relies on wraparound: from 100, an offset of -20
    // arrives as 2^64 - 20 and gives 80. A position past the end is accepted, and readMemory then
    // returns 0.
    stream->at = base + offset;
    return stream->at;
}

int TiffFile::closeMemory(thandle_t) { return 0; }
toff_t TiffFile::sizeMemory(thandle_t handle) { return static_cast<MemoryStream*>(handle)->bytes.size(); }
int TiffFile::mapMemory(thandle_t, void**, toff_t*) { return 0; }
void TiffFile::unmapMemory(thandle_t, void*, toff_t) {}

std::unique_ptr<TiffFile> TiffFile::readFrom(Bytes bytes) {
    std::unique_ptr<TiffFile> file(new TiffFile);
    file->m_stream.bytes = bytes;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    // libtiff keeps this pointer and the one to m_stream, so the object must stay at its address
    // while the handle is open. Setting the handlers before opening also catches errors in the
    // header and first directory.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffFile::onError, file.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffFile::onWarning, file.get());
    file->m_tiff = TIFFClientOpenExt("picture", "rm", &file->m_stream, &TiffFile::readMemory, &TiffFile::writeMemory,
                                     &TiffFile::seekMemory, &TiffFile::closeMemory, &TiffFile::sizeMemory,
                                     &TiffFile::mapMemory, &TiffFile::unmapMemory, options.get());
    if (file->m_tiff == nullptr) return nullptr;
    return file;
}

std::unique_ptr<TiffFile> TiffFile::writeTo(int descriptor, bool bigTiff) {
    std::unique_ptr<TiffFile> file(new TiffFile);
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffFile::onError, file.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffFile::onWarning, file.get());
    file->m_writing = true;
    file->m_tiff = TIFFFdOpenExt(descriptor, "copy", bigTiff ? "w8" : "w", options.get());
    // A failed open leaves the descriptor with the caller of libtiff, so it is closed here to keep
    // the promise of taking it over.
    if (file->m_tiff == nullptr) {
        ::close(descriptor);
        return nullptr;
    }
    return file;
}

bool TiffFile::close() {
    if (m_tiff != nullptr) {
        // TIFFClose returns nothing, so the flush comes first to learn whether the last writes
        // worked.
        if (m_writing && TIFFFlush(m_tiff) != 1) m_hadError = true;
        TIFFClose(m_tiff);  // flushes the last directory and closes the descriptor
        m_tiff = nullptr;
    }
    return !m_hadError;
}

// The result is dropped here, so whoever writes a file has to call close() to hear of a failure. A
// second call finds m_tiff null and only repeats the result.
TiffFile::~TiffFile() { close(); }

}  // namespace nuvra::pictures
