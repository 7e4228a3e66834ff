#include <png.h>

#include "Metadata/Pictures/EmbeddedMetadata.h"
#include "Metadata/Pictures/OrientationExif.h"
#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PixelBuffer.h"
#include "Metadata/Pictures/PngChunks.h"
#include "Metadata/Pictures/PngIccProfile.h"
#include "Metadata/Pictures/SrgbConversion.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

[[noreturn]] void fail() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

PixelBuffer::Layout layoutOf(png_uint_32 format) {
    const bool color = format & PNG_FORMAT_FLAG_COLOR, alpha = format & PNG_FORMAT_FLAG_ALPHA;
    if (color) return alpha ? PixelBuffer::Layout::rgba : PixelBuffer::Layout::rgb;
    return alpha ? PixelBuffer::Layout::grayAlpha : PixelBuffer::Layout::gray;
}

png_uint_32 formatOf(PixelBuffer::Layout layout) {
    switch (layout) {
        case PixelBuffer::Layout::gray:
            return PNG_FORMAT_GRAY;
        case PixelBuffer::Layout::grayAlpha:
            return PNG_FORMAT_GA;
        case PixelBuffer::Layout::rgba:
            return PNG_FORMAT_RGBA;
        default:
            return PNG_FORMAT_RGB;
    }
}

PixelBuffer decode(Bytes source) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, source.data(), source.size())) fail();
    if (uint64_t(image.width) * image.height > kMaxDecodedPixels) {
        png_image_free(&image);
        fail();
    }
    PixelBuffer pixels;
    pixels.width = int(image.width);
    pixels.height = int(image.height);
    pixels.layout = layoutOf(image.format);
    image.format = formatOf(pixels.layout);
    pixels.data.resize(pixels.rowBytes() * size_t(pixels.height));
    if (!png_image_finish_read(&image, nullptr, pixels.data.data(), png_int_32(pixels.rowBytes()), nullptr)) {
        png_image_free(&image);
        fail();
    }
    return pixels;
}

QByteArray encode(const PixelBuffer& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width);
    image.height = png_uint_32(pixels.height);
    image.format = formatOf(pixels.layout);
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data.data(), png_int_32(pixels.rowBytes()), nullptr)) {
        fail();
    }
    QByteArray out(qsizetype(size), '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data.data(), png_int_32(pixels.rowBytes()),
                                   nullptr)) {
        fail();
    }
    out.resize(qsizetype(size));
    return out;
}

int pngOrientation(Bytes file) {
    int orientation = 1;
    walkPngChunks(file, [&](const PngChunk& chunk) {
        if (chunk.type == "eXIf" && orientation == 1) orientation = exifOrientation(chunk.data);
    });
    return orientation;
}

}  // namespace

void reencodePng(Bytes source, const QString& destination, ReencodeOptions options) {
    PixelBuffer pixels = decode(source);
    const QByteArray profile = pngIccProfile(source);
    QByteArray chunks;
    if (options.aggressive) {
        pixels = convertToSrgb(std::move(pixels), bytesOf(profile));
    } else if (!profile.isEmpty()) {
        chunks.append(pngIccChunk(profile));
    }
    if (const int orientation = pngOrientation(source); orientation != 1) {
        chunks.append(makePngChunk("eXIf", orientationOnlyExif(orientation)));
    }
    writeNewFile(destination, withChunksAfterHeader(encode(pixels), chunks));
}

}  // namespace nuvra::pictures
