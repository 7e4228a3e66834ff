#pragma once

#include <png.h>

#include <cstddef>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// libpng reading from memory. libpng reports its errors with longjmp: every call that may raise one runs in
// a function whose frame holds plain data only, so that the jump skips no destructor. Its messages stay
// quiet: they can carry the file's content.
[[noreturn]] void quietPngError(png_structp png, png_const_charp message);
void quietPngWarning(png_structp png, png_const_charp message);

struct PngMemoryInput {
    Bytes bytes;
    size_t at = 0;
};

// The read callback for a `PngMemoryInput` given as the I/O pointer: a read past its end is an error.
void readPngMemory(png_structp png, png_bytep into, size_t size);

}  // namespace nuvra::pictures
