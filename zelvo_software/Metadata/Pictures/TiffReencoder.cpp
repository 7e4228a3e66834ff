/*
 * Rewrites a TIFF by decoding each page to pixels and encoding those anew, so the output holds
 * just the fields that encodePage sets. reencodeTiff walks the pages; decodePage fills a Page with
 * pixels, orientation and ICC profile, and encodePage writes it, with a conversion to sRGB in
 * between when options.aggressive is set. A trial runs the same decoding but creates no file.
 * Failures leave by exception, and the TiffFile objects then close their handles.
 */
#include <optional>
#include <vector>

#include "Metadata/Pictures/PictureEncoding.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PixelBuffer.h"
#include "Metadata/Pictures/SrgbConversion.h"
#include "Metadata/Pictures/TiffFile.h"
#include "Metadata/Pictures/TiffSamples.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

[[noreturn]] void failTiffReencoder() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

struct Page {
    PixelBuffer pixels;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t extraKind = EXTRASAMPLE_ASSOCALPHA;  // the RGBA reader premultiplies
    QByteArray iccProfile;
};

// Decodes the current page in its stored row order, so that its orientation field still describes it: a
// plain gray or RGB page sample for sample, any other through libtiff's RGBA reader at 8 bits.
void decodePixels(TIFF* tiff, Page& page) {
    if (std::optional<StoredSamples> stored = readStoredSamples(tiff)) {
        page.pixels = std::move(stored->pixels);
        // Replaces the premultiplied default, since these samples are passed on as stored.
        page.extraKind = stored->extraKind;
        return;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The product is taken in 64 bits: 70,000 by 70,000 is 4,900,000,000, which would wrap in 32
    // bits and could slip under the limit.
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxDecodedPixels) failTiffReencoder();
    // libtiff expects room for 1024 characters here. The text is not used.
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) != 1) failTiffReencoder();
    std::vector<uint32_t> raster(size_t(width) * height);
    // Asking for the orientation the page already has makes libtiff flip nothing. page.orientation
    // therefore has to be set before this function is called. The final 1 makes it stop at the
    // first error.
    if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), page.orientation, 1) != 1) failTiffReencoder();
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // The reader fills in an alpha value even for a page without one, so the fourth channel is
    // kept only when the page declares an extra sample.
    const bool alpha = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount > 0;
    page.pixels.width = int(width);
    page.pixels.height = int(height);
    page.pixels.layout = alpha ? PixelBuffer::Layout::rgba : PixelBuffer::Layout::rgb;
    page.pixels.data.reserve(page.pixels.rowBytes() * height);
    for (uint32_t packed : raster) {
        // The macros take each channel from the packed value, so the result does not depend on the
        // machine's byte order.
        page.pixels.data.push_back(uint8_t(TIFFGetR(packed)));
        page.pixels.data.push_back(uint8_t(TIFFGetG(packed)));
        page.pixels.data.push_back(uint8_t(TIFFGetB(packed)));
        if (alpha) page.pixels.data.push_back(uint8_t(TIFFGetA(packed)));
    }
}

Page decodePage(TIFF* tiff) {
    Page page;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &page.orientation);
    // TIFF defines the values 1 to 8. Another value is replaced before decodePixels passes it to
    // libtiff and encodePage writes it.
    if (page.orientation < 1 || page.orientation > 8) page.orientation = ORIENTATION_TOPLEFT;
    decodePixels(tiff, page);
    uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) == 1 && profile != nullptr) {
        // A copy, because libtiff's memory for the profile does not outlast the move to the next
        // page.
        page.iccProfile = QByteArray(static_cast<const char*>(profile), qsizetype(profileSize));
    }
    return page;
}

void encodePage(TIFF* out, const Page& page, bool keepIccProfile) {
    const PixelBuffer& pixels = page.pixels;
    const bool gray = pixels.layout == PixelBuffer::Layout::gray || pixels.layout == PixelBuffer::Layout::grayAlpha;
    // Only gray and RGB, with or without alpha, have a photometric value below; a CMYK buffer
    // would be mislabelled.
    if (!gray && pixels.layout != PixelBuffer::Layout::rgb && pixels.layout != PixelBuffer::Layout::rgba) failTiffReencoder();
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, uint16_t(pixels.bitsPerSample));
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, uint16_t(pixels.channels()));
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Follows the compression, because the predictor tag belongs to the codec and is unknown
    // before.
    TIFFSetField(out, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(out, TIFFTAG_ORIENTATION, page.orientation);
    // libtiff derives the strip size from the length of a row, so width, bits and samples per
    // pixel come first.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(out, 0));
    if (pixels.hasAlpha()) TIFFSetField(out, TIFFTAG_EXTRASAMPLES, uint16_t(1), &page.extraKind);
    if (keepIccProfile && !page.iccProfile.isEmpty()) {
        TIFFSetField(out, TIFFTAG_ICCPROFILE, uint32_t(page.iccProfile.size()), page.iccProfile.constData());
    }
    std::vector<uint8_t> row(pixels.rowBytes());
    for (int y = 0; y < pixels.height; ++y) {
        // The predictor turns a row into differences inside the buffer it is given, so libtiff
        // gets a copy and the page's pixels stay intact.
        std::copy_n(pixels.data.data() + size_t(y) * pixels.rowBytes(), pixels.rowBytes(), row.data());
        if (TIFFWriteScanline(out, row.data(), uint32_t(y), 0) != 1) failTiffReencoder();
    }
    if (TIFFWriteDirectory(out) != 1) failTiffReencoder();
}

}  // namespace

void reencodeTiff(Bytes source, const QString& destination, ReencodeOptions options) {
    const auto in = TiffFile::readFrom(source);
    if (!in) failTiffReencoder();
    std::unique_ptr<TiffFile> out;
    if (!options.trial) {
        out = TiffFile::writeTo(createNewFile(destination), TIFFIsBigTIFF(in->get()));
        if (!out) failTiffReencoder();
    }
    int pages = 0;
    do {
        if (++pages > kMaxImagesPerFile) failTiffReencoder();
        Page page = decodePage(in->get());
        // In a do-while loop, continue goes on to the condition, so a trial still moves to the
        // next page and decodes it.
        if (!out) continue;
        // The pixels are converted because the profile is not written in this mode. When
        // convertToSrgb cannot use the profile, the pixels stay as they are and the profile is
        // still left out.
        if (options.aggressive) page.pixels = convertToSrgb(std::move(page.pixels), bytesOf(page.iccProfile));
        encodePage(out->get(), page, !options.aggressive);
    } while (TIFFReadDirectory(in->get()) == 1);
    // Without this explicit close a failed final write would go unnoticed.
    if (out && !out->close()) failTiffReencoder();
}

}  // namespace nuvra::pictures
