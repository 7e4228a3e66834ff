#pragma once

#include <tiffio.h>

#include <memory>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// One libtiff handle over bytes in memory (read) or a new file's descriptor (write). libtiff's messages are
// kept quiet (they carry file content), its single allocations are capped, and an error is remembered so
// that a caller can refuse a file that libtiff only half understood.
class TiffFile {
public:
    static std::unique_ptr<TiffFile> readFrom(Bytes bytes);
    // Takes the descriptor; `bigTiff` writes the 64-bit variant.
    static std::unique_ptr<TiffFile> writeTo(int descriptor, bool bigTiff);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* get() const { return m_tiff; }
    bool hadError() const { return m_hadError; }
    // Writes the file out and closes it; false when anything failed on the way.
    bool close();

private:
    TiffFile() = default;
    static int onError(TIFF*, void* self, const char*, const char*, va_list);
    static int onWarning(TIFF*, void*, const char*, const char*, va_list);

    struct MemoryStream {
        Bytes bytes;
        uint64_t at = 0;
    };
    static tmsize_t readMemory(thandle_t, void*, tmsize_t);
    static tmsize_t writeMemory(thandle_t, void*, tmsize_t);
    static toff_t seekMemory(thandle_t, toff_t, int);
    static int closeMemory(thandle_t);
    static toff_t sizeMemory(thandle_t);
    static int mapMemory(thandle_t, void**, toff_t*);
    static void unmapMemory(thandle_t, void*, toff_t);

    TIFF* m_tiff = nullptr;
    bool m_hadError = false;
    bool m_writing = false;
    MemoryStream m_stream;
};

}  // namespace nuvra::pictures
