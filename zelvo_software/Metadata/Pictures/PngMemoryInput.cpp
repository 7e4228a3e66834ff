/*
 * Connects libpng to a byte range in memory and turns its errors into silent jumps.
 */
#include "Metadata/Pictures/PngMemoryInput.h"

#include <cstring>

namespace nuvra::pictures {

void quietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void quietPngWarning(png_structp, png_const_charp) {}

void readPngMemory(png_structp png, png_bytep into, size_t size) {
    auto* input = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
    // `at` never exceeds the size, so the subtraction cannot wrap.
    if (size > input->bytes.size() - input->at) png_error(png, "truncated");
    std::memcpy(into, input->bytes.data() + input->at, size);
    input->at += size;
}

}  // namespace nuvra::pictures
