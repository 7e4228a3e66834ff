/*
 * Rewrites a JPEG by decoding it to pixels and compressing those afresh, so the copy holds only
 * the pixels and the segments put back on purpose. reencodeJpeg decodes first, then reads the
 * colour profile and orientation from the source bytes, since the pixel buffer does not carry
 * them. The aggressive mode converts the pixels before encoding, while the standard mode keeps the
 * profile as segments. Both end in a new file, with the kept segments spliced in behind the
 * encoder's own first segment.
 */
#include <turbojpeg.h>

#include <memory>

#include "Metadata/Pictures/JpegIccProfile.h"
#include "Metadata/Pictures/JpegMetadata.h"
#include "Metadata/Pictures/JpegSegments.h"
#include "Metadata/Pictures/OrientationExif.h"
#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PixelBuffer.h"
#include "Metadata/Pictures/SrgbConversion.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

constexpr int kJpegQuality = 92;

struct TurboJpegCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegCloser>;

[[noreturn]] void failJpegReencoder() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

// TurboJPEG returns non-zero for warnings as well as errors, so only the handle's error code tells
// them apart. It describes the latest failure on that handle, so ask right after the failing call.
bool onlyWarned(void* handle) { return tjGetErrorCode(handle) == TJERR_WARNING; }

// The walk's result is ignored on purpose: a segment seen before a fault in the stream still
// counts. Marker 0xEE is APP14, and the walk stops at the first scan.
bool hasAdobeSegment(Bytes file) {
    bool found = false;
    walkJpegSegments(
        file,
        [&](const JpegSegment& segment) {
            found |= segment.marker == 0xEE && startsWith(segment.payload, kAdobeSignature);
        },
        JpegWalkExtent::header);
    return found;
}

PixelBuffer decode(Bytes source) {
    TurboJpeg decoder(tjInitDecompress());
    // The library takes sizes as unsigned long; where that type has 32 bits, the casts below would
    // cut a larger size short.
    if (!decoder || source.size() > ULONG_MAX) failJpegReencoder();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), source.data(), static_cast<unsigned long>(source.size()), &width, &height,
                            &subsampling, &colorspace) != 0 &&
        !onlyWarned(decoder.get())) {
        failJpegReencoder();
    }
    // The product is formed in 64 bits, as two large int sides would overflow an int. The bound
    // must hold before the buffer is sized from these values.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxDecodedPixels) failJpegReencoder();
    PixelBuffer pixels;
    pixels.width = width;
    pixels.height = height;
    int format = TJPF_RGB;
    if (colorspace == TJCS_GRAY) {
        pixels.layout = PixelBuffer::Layout::gray;
        format = TJPF_GRAY;
    } else if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        // Decoding is the same for both CMYK layouts; the tag only records which way round the ink
        // values are stored.
        pixels.layout = hasAdobeSegment(source) ? PixelBuffer::Layout::invertedCmyk : PixelBuffer::Layout::cmyk;
        format = TJPF_CMYK;
    }
    // Width and layout must be set before rowBytes is asked. The same value is the pitch given to
    // the decoder, so buffer and row stride agree.
    pixels.data.resize(pixels.rowBytes() * size_t(height));
    // A damaged stream that the decoder can still finish (stray bytes, no end marker) only warns.
    if (tjDecompress2(decoder.get(), source.data(), static_cast<unsigned long>(source.size()), pixels.data.data(),
                      width, int(pixels.rowBytes()), height, format, TJFLAG_ACCURATEDCT) != 0 &&
        !onlyWarned(decoder.get())) {
        failJpegReencoder();
    }
    return pixels;
}

QByteArray encode(const PixelBuffer& pixels) {
    TurboJpeg encoder(tjInitCompress());
    if (!encoder) failJpegReencoder();
    int format = TJPF_RGB, subsampling = TJSAMP_420;
    // RGB keeps the 4:2:0 default, gray has no chroma to reduce, and CMYK uses 4:4:4 so that no
    // ink channel loses resolution.
    switch (pixels.layout) {
        case PixelBuffer::Layout::gray:
            format = TJPF_GRAY, subsampling = TJSAMP_GRAY;
            break;
        case PixelBuffer::Layout::cmyk:
        case PixelBuffer::Layout::invertedCmyk:
            format = TJPF_CMYK, subsampling = TJSAMP_444;
            break;
        default:
            break;
    }
    // A null pointer makes the library allocate the output itself, so it must be released with
    // tjFree.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int result =
        tjCompress2(encoder.get(), pixels.data.data(), pixels.width, int(pixels.rowBytes()), pixels.height, format,
                    &output, &outputSize, subsampling, kJpegQuality, TJFLAG_ACCURATEDCT);
    // Ownership is taken before the result is checked, so a failed compression frees its buffer
    // too.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(output, tjFree);
    if (result != 0 || output == nullptr) failJpegReencoder();
    return QByteArray(reinterpret_cast<const char*>(output), qsizetype(outputSize));
}

// Puts `segments` after SOI and the JFIF segment that the encoder writes first.
QByteArray withSegments(QByteArray jpeg, const QByteArray& segments) {
    qsizetype at = 2;
    if (jpeg.size() > 6 && uint8_t(jpeg[2]) == 0xFF && uint8_t(jpeg[3]) == 0xE0) {
        // The length field counts its own two bytes but not the marker's: a usual JFIF length of
        // 16 gives 4 + 16 = 20, the first byte after the segment.
        at = 4 + (qsizetype(uint8_t(jpeg[4])) << 8 | uint8_t(jpeg[5]));
    }
    jpeg.insert(at, segments);
    return jpeg;
}

}  // namespace

void reencodeJpeg(Bytes source, const QString& destination, ReencodeOptions options) {
    PixelBuffer pixels = decode(source);
    const QByteArray profile = jpegIccProfile(source);
    const int orientation = jpegOrientation(source);
    // A picture that cannot be decoded has already thrown by now, and the destination is still
    // untouched.
    if (options.trial) return;
    QByteArray segments;
    // Decoding does not turn the pixels, so any orientation but 1 (upright) has to travel with the
    // copy.
    if (orientation != 1) {
        const QByteArray exif = QByteArray("Exif\0\0", 6) + orientationOnlyExif(orientation);
        // The length includes its own two bytes: 6 signature bytes and a 26-byte block give 34,
        // written high byte first as 0x00 0x22.
        const size_t length = 2 + size_t(exif.size());
        segments.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
        segments.append(exif);
    }
    if (options.aggressive) {
        // The profile describes the old pixel values, so it serves the conversion and is then left
        // out of the segments.
        pixels = convertToSrgb(std::move(pixels), bytesOf(profile));
    } else if (!profile.isEmpty()) {
        segments.append(jpegIccSegments(profile));
    }
    writeNewFile(destination, withSegments(encode(pixels), segments));
}

}  // namespace nuvra::pictures
