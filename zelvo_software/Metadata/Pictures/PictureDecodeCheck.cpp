/*
 * Tests whether a JPEG or PNG decodes to its end, discarding the pixels. checkDecoding first
 * bounds the size read from the header, then hands over to the check for that format, which bounds
 * the size again as the library reports it. Undecodable data comes back as a result, while failing
 * to set up a decoder throws std::bad_alloc.
 */
#include "Metadata/Pictures/PictureDecodeCheck.h"

#include <png.h>
#include <turbojpeg.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PictureSize.h"
#include "Metadata/Pictures/PngMemoryInput.h"

namespace nuvra::pictures {
namespace {

// Exactly kMaxDecodedPixels still passes. The 64-bit parameters let two 32-bit sides multiply
// without wrapping.
bool beyondPixelBound(uint64_t width, uint64_t height) { return width * height > kMaxDecodedPixels; }

// --- JPEG ---

struct CheckedJpegCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

DecodeCheck checkJpeg(Bytes source) {
    const std::unique_ptr<void, CheckedJpegCloser> decoder(tjInitDecompress());
    if (!decoder) throw std::bad_alloc();
    if (source.size() > ULONG_MAX) return DecodeCheck::tooLarge;
    const auto* data = source.data();
    const auto size = static_cast<unsigned long>(source.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), data, size, &width, &height, &subsampling, &colorspace) != 0 &&
        tjGetErrorCode(decoder.get()) != TJERR_WARNING)
        return DecodeCheck::broken;
    // Must come before the casts below, which would turn a negative side into a huge one.
    if (width <= 0 || height <= 0) return DecodeCheck::broken;
    if (beyondPixelBound(uint64_t(width), uint64_t(height))) return DecodeCheck::tooLarge;
    // The smallest scale the library offers (an eighth): every coefficient is still decoded.
    int factors = 0;
    const tjscalingfactor* scales = tjGetScalingFactors(&factors);
    // Starting at 1/1 leaves a full-size decode as the fallback if the library returns no list.
    tjscalingfactor smallest{1, 1};
    // Fractions are compared by cross-multiplying, without rounding: 1/8 replaces 1/1 because 1 *
    // 1 < 1 * 8.
    for (int i = 0; scales && i < factors; ++i)
        if (scales[i].num * smallest.denom < smallest.num * scales[i].denom) smallest = scales[i];
    // TJSCALED rounds up: a width of 1001 at 1/8 gives 126, so the buffer has room for the partial
    // last block.
    const int scaledWidth = TJSCALED(width, smallest);
    const int scaledHeight = TJSCALED(height, smallest);
    std::vector<unsigned char> pixels(size_t(scaledWidth) * size_t(scaledHeight) * size_t(tjPixelSize[TJPF_RGB]));
    // A pitch of 0 means tightly packed rows, which matches how `pixels` was sized.
    if (tjDecompress2(decoder.get(), data, size, pixels.data(), scaledWidth, 0, scaledHeight, TJPF_RGB, 0) != 0 &&
        tjGetErrorCode(decoder.get()) != TJERR_WARNING)
        return DecodeCheck::broken;
    return DecodeCheck::decodes;
}

// --- PNG ---

// The header, with the row layout the reading will use; false when it does not read.
bool readCheckedPngHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* passes) {
    // A libpng error jumps back here. The jump target is valid only while this function runs, so
    // each reading helper sets its own. The jump skips destructors, so objects that need them stay
    // in checkPng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    *passes = png_set_interlace_handling(png);
    // Applies the interlace handling to `info`, so the row size asked for later fits the rows
    // actually delivered.
    png_read_update_info(png, info);
    return true;
}

bool readCheckedPngRows(png_structp png, png_bytep row, png_uint_32 rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Each row overwrites the one before; only whether it reads matters.
    for (png_uint_32 y = 0; y < rows; ++y) png_read_row(png, row, nullptr);
    // Reads on through the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
    return true;
}

DecodeCheck checkPng(Bytes source) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &quietPngError, &quietPngWarning);
    if (!png) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    // Holds the addresses of both pointers and is declared before `info` is checked, so that the
    // throw below still frees `png`.
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_read_struct(png, info, nullptr); }
    } release{&png, &info};
    if (!info) throw std::bad_alloc();
    PngMemoryInput input{source};
    png_set_read_fn(png, &input, &readPngMemory);
    png_uint_32 width = 0, height = 0;
    int passes = 1;
    if (!readCheckedPngHeader(png, info, &width, &height, &passes)) return DecodeCheck::broken;
    if (width == 0 || height == 0) return DecodeCheck::broken;
    if (beyondPixelBound(width, height)) return DecodeCheck::tooLarge;
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    // An interlaced PNG is read in 7 passes over its full height: 100 rows take 700 reads;
    // otherwise there is one pass.
    if (!readCheckedPngRows(png, row.data(), png_uint_32(passes) * height)) return DecodeCheck::broken;
    return DecodeCheck::decodes;
}

}  // namespace

DecodeCheck checkDecoding(Bytes source, PictureFormat format) {
    if (format != PictureFormat::jpeg && format != PictureFormat::png) return DecodeCheck::broken;
    const bool jpeg = format == PictureFormat::jpeg;
    // The header's own size first: a huge picture is refused before a decoder is set up for it.
    const std::optional<PictureSize> size = jpeg ? jpegSize(source) : pngSize(source);
    if (!size) return DecodeCheck::broken;
    if (beyondPixelBound(size->width, size->height)) return DecodeCheck::tooLarge;
    return jpeg ? checkJpeg(source) : checkPng(source);
}

}  // namespace nuvra::pictures
