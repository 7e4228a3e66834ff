/*
 * Decodes a PNG in memory to packed samples and encodes such samples as a PNG, both through
 * libpng. Decoding goes from the header, through the size and layout checks, to the rows; encoding
 * takes the shape from the buffer and writes everything in one go. The libpng calls that may jump
 * on an error sit in small helpers that return false, and the callers, which own the C++ objects,
 * turn that into an exception.
 */
#include "Metadata/Pictures/PngCodec.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PngMemoryInput.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

[[noreturn]] void failPngCodec() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

// PNG stores 16-bit samples big-endian while PixelBuffer keeps them in machine order, so a
// little-endian machine swaps them on reading and on writing.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// libpng hands over the output piece by piece; the I/O pointer is the QByteArray that encodePng
// set.
void writeMemory(png_structp png, png_bytep data, size_t size) {
    auto* output = static_cast<QByteArray*>(png_get_io_ptr(png));
    output->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

void flushNothing(png_structp) {}

// Plain values passed by pointer, so that the helpers with a setjmp have no destructor in their
// frame for a jump to skip.
struct ReadShape {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, channels = 0;
    size_t rowBytes = 0;
};

// Reads the chunks before the image data and sets up the conversions. It must run before readRows,
// and the shape it fills describes the converted rows, not the stored ones.
bool readHeader(png_structp png, png_infop info, ReadShape* shape) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Expanding turns a palette into RGB, gray of 1, 2 or 4 bits into 8 bits, and a tRNS chunk
    // into an alpha channel.
    if (colorType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (bitDepth == 16 && kLittleEndian) png_set_swap(png);
    // With this set, png_read_image runs all the passes of an interlaced picture itself.
    png_set_interlace_handling(png);
    // Until this call the getters below would still report the stored format, and the row size
    // would not fit the expanded samples.
    png_read_update_info(png, info);
    shape->width = png_get_image_width(png, info);
    shape->height = png_get_image_height(png, info);
    shape->bitDepth = png_get_bit_depth(png, info);
    shape->colorType = png_get_color_type(png, info);
    shape->channels = png_get_channels(png, info);
    shape->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Sets its own jump point, because the one in readHeader died when that function returned.
bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on to the end chunk, so an error after the image data fails the decoding too.
    png_read_end(png, nullptr);
    return true;
}

bool writeAll(png_structp png, png_infop info, const ReadShape* shape, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, shape->width, shape->height, shape->bitDepth, shape->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // png_set_swap looks at the bit depth that writing the header has stored, so it has to follow
    // png_write_info.
    if (shape->bitDepth == 16 && kLittleEndian) png_set_swap(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

PixelBuffer::Layout layoutOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
            return PixelBuffer::Layout::gray;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return PixelBuffer::Layout::grayAlpha;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return PixelBuffer::Layout::rgba;
        default:
            return PixelBuffer::Layout::rgb;
    }
}

int colorTypeOf(PixelBuffer::Layout layout) {
    switch (layout) {
        case PixelBuffer::Layout::gray:
            return PNG_COLOR_TYPE_GRAY;
        case PixelBuffer::Layout::grayAlpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PixelBuffer::Layout::rgba:
            return PNG_COLOR_TYPE_RGB_ALPHA;
        case PixelBuffer::Layout::rgb:
            return PNG_COLOR_TYPE_RGB;
        case PixelBuffer::Layout::cmyk:
        case PixelBuffer::Layout::invertedCmyk:
            break;
    }
    // PNG has no CMYK colour type, so such a buffer must be converted before it gets here.
    failPngCodec();
}

// The pointers lead into `pixels.data` and are valid as long as it is not resized. An RGB row of
// 100 pixels at 16 bits takes 600 bytes, so row 2 starts at 1200.
std::vector<png_bytep> rowPointers(const PixelBuffer& pixels) {
    std::vector<png_bytep> rows(size_t(pixels.height));
    auto* base = const_cast<png_bytep>(pixels.data.data());
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * pixels.rowBytes();
    return rows;
}

}  // namespace

PixelBuffer decodePng(Bytes source) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &quietPngError, &quietPngWarning);
    if (!png) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp* png;
        png_infop* info;
        // Holds the addresses of both pointers, so it also frees the read struct when creating
        // `info` failed.
        ~Release() { png_destroy_read_struct(png, info, nullptr); }
    } release{&png, &info};
    if (!info) throw std::bad_alloc();
    PngMemoryInput input{source};
    png_set_read_fn(png, &input, &readPngMemory);

    ReadShape shape;
    if (!readHeader(png, info, &shape)) failPngCodec();
    // Multiplied in 64 bits, as 65536 by 65536 would wrap to 0 in 32. The check comes before the
    // pixels are allocated.
    if (uint64_t(shape.width) * shape.height > kMaxDecodedPixels) failPngCodec();
    if (shape.bitDepth != 8 && shape.bitDepth != 16) failPngCodec();
    PixelBuffer pixels;
    pixels.width = int(shape.width);
    pixels.height = int(shape.height);
    pixels.layout = layoutOf(shape.colorType);
    pixels.bitsPerSample = shape.bitDepth;
    // libpng writes its own row size into each row, so a differing one would overrun the buffer.
    if (pixels.channels() != shape.channels || pixels.rowBytes() != shape.rowBytes) failPngCodec();
    pixels.data.resize(pixels.rowBytes() * size_t(pixels.height));
    std::vector<png_bytep> rows = rowPointers(pixels);
    if (!readRows(png, rows.data())) failPngCodec();
    return pixels;
}

QByteArray encodePng(const PixelBuffer& pixels) {
    if (pixels.bitsPerSample != 8 && pixels.bitsPerSample != 16) failPngCodec();
    // colorTypeOf may throw, which is harmless here as no libpng object exists yet.
    const ReadShape shape{png_uint_32(pixels.width),  png_uint_32(pixels.height), pixels.bitsPerSample,
                          colorTypeOf(pixels.layout), pixels.channels(),          pixels.rowBytes()};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &quietPngError, &quietPngWarning);
    if (!png) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_write_struct(png, info); }
    } release{&png, &info};
    if (!info) throw std::bad_alloc();
    QByteArray out;
    png_set_write_fn(png, &out, &writeMemory, &flushNothing);
    std::vector<png_bytep> rows = rowPointers(pixels);
    if (!writeAll(png, info, &shape, rows.data())) failPngCodec();
    return out;
}

}  // namespace nuvra::pictures
