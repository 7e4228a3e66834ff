/*
 * Reads a plain gray or RGB page into packed pixels without changing sample values or row order.
 * readStoredSamples first decides from the fields whether the page qualifies, then sizes the
 * buffer and describes the stored planes. readTiles or readStrips decodes each plane, and place
 * puts its samples where they belong. A page of another kind gives an empty result before any
 * pixel is read, while a qualifying page that cannot be read throws.
 */
#include "Metadata/Pictures/TiffSamples.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Metadata/Pictures/PictureLimits.h"
#include "Models/ArchiveError.h"

namespace nuvra::pictures {
namespace {

[[noreturn]] void failTiffSamples() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

// Where the samples of one plane (or of all planes, when stored together) go in the packed pixels.
struct Plane {
    int sample = 0;       // the first sample this plane holds
    int samplesHere = 0;  // how many samples a pixel has in this plane
};

// Copies `columns` pixels of one plane's row into row `y` of the packed pixels from column `x`.
void place(PixelBuffer& pixels, const Plane& plane, const uint8_t* from, uint32_t x, uint32_t y, uint32_t columns) {
    // With 16-bit RGB a sample takes 2 bytes and a pixel 6. In the second plane (sample 1), the
    // value for column 2 goes to 2 * 6 + 2, byte 14 of the row.
    const size_t sampleBytes = size_t(pixels.bitsPerSample / 8);
    const size_t pixelBytes = size_t(pixels.channels()) * sampleBytes;
    uint8_t* into = pixels.data.data() + size_t(y) * pixels.rowBytes() + size_t(x) * pixelBytes;
    // The plane holds whole pixels, so the run is copied at once. Otherwise the code below takes
    // it to hold a single sample per pixel, which is how readStoredSamples builds separate planes.
    if (plane.samplesHere == pixels.channels()) {
        std::memcpy(into, from, size_t(columns) * pixelBytes);
        return;
    }
    into += size_t(plane.sample) * sampleBytes;
    for (uint32_t column = 0; column < columns; ++column)
        std::memcpy(into + column * pixelBytes, from + column * sampleBytes, sampleBytes);
}

void readStrips(TIFF* tiff, PixelBuffer& pixels, const std::vector<Plane>& planes) {
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    // Planes are the outer loop because compressed rows have to be read in order within a plane.
    for (const Plane& plane : planes) {
        const size_t needed = size_t(pixels.width) * size_t(plane.samplesHere) * size_t(pixels.bitsPerSample / 8);
        // place reads this many bytes from the line, so a shorter scanline would be read past its
        // end. A longer one is fine, as the rest is ignored.
        if (lineBytes <= 0 || size_t(lineBytes) < needed) failTiffSamples();
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < uint32_t(pixels.height); ++y) {
            if (TIFFReadScanline(tiff, line.data(), y, uint16_t(plane.sample)) != 1) failTiffSamples();
            place(pixels, plane, line.data(), 0, y, uint32_t(pixels.width));
        }
    }
}

void readTiles(TIFF* tiff, PixelBuffer& pixels, const std::vector<Plane>& planes) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    // The tile size comes from the file and is independent of the picture's size, so it gets its
    // own limit before it sizes the buffer.
    if (tileWidth == 0 || tileHeight == 0 || uint64_t(tileWidth) * tileHeight > kMaxDecodedPixels || tileBytes <= 0)
        failTiffSamples();
    std::vector<uint8_t> tile(static_cast<size_t>(tileBytes));
    const size_t sampleBytes = size_t(pixels.bitsPerSample / 8);
    const auto width = uint32_t(pixels.width), height = uint32_t(pixels.height);
    for (const Plane& plane : planes) {
        const size_t tileRowBytes = size_t(tileWidth) * size_t(plane.samplesHere) * sampleBytes;
        // The buffer was sized by libtiff, while the rows are stepped by this calculation; the two
        // have to agree. For 8-bit RGB in 256 by 256 tiles, that is 196,608 bytes stored together,
        // or 65,536 for a separate plane.
        if (tileRowBytes * tileHeight > size_t(tileBytes)) failTiffSamples();
        for (uint32_t y = 0; y < height; y += tileHeight) {
            for (uint32_t x = 0; x < width; x += tileWidth) {
                if (TIFFReadTile(tiff, tile.data(), x, y, 0, uint16_t(plane.sample)) < 0) failTiffSamples();
                // Tiles at the right and bottom edges are stored in full but reach beyond the
                // picture. At a width of 1000 with 256-pixel tiles, the last one starts at 768 and
                // only 232 columns are used.
                const uint32_t rows = std::min(tileHeight, height - y), columns = std::min(tileWidth, width - x);
                // The step is a full tile row, padding included, even when fewer columns are
                // copied.
                for (uint32_t row = 0; row < rows; ++row)
                    place(pixels, plane, tile.data() + row * tileRowBytes, x, y + row, columns);
            }
        }
    }
}

}  // namespace

std::optional<StoredSamples> readStoredSamples(TIFF* tiff) {
    uint16_t bits = 0, samples = 0, format = 0, planar = 0, photometric = 0, extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    // Unlike the fields above this one has no default, and without it the meaning of the samples
    // is unknown.
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return std::nullopt;
    if (format != SAMPLEFORMAT_UINT || (bits != 8 && bits != 16) || extraCount > 1) return std::nullopt;
    const bool gray = photometric == PHOTOMETRIC_MINISBLACK, rgb = photometric == PHOTOMETRIC_RGB;
    // The samples must be fully accounted for: RGB with one extra needs 4. An RGB page with 4
    // samples and no declared extra is left to the other reader.
    if ((!gray && !rgb) || samples != (gray ? 1 : 3) + extraCount) return std::nullopt;

    StoredSamples stored;
    PixelBuffer& pixels = stored.pixels;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // A throw and not an empty result: the page is of the right kind, and its size would be no
    // better for another decoder.
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxDecodedPixels) failTiffSamples();
    pixels.width = int(width);
    pixels.height = int(height);
    pixels.bitsPerSample = bits;
    using L = PixelBuffer::Layout;
    pixels.layout = gray ? (extraCount ? L::grayAlpha : L::gray) : (extraCount ? L::rgba : L::rgb);
    if (extraCount == 1 && extraKinds) stored.extraKind = extraKinds[0];
    // Sized in full up front, because place writes into it by position and does not grow it.
    pixels.data.resize(pixels.rowBytes() * height);

    std::vector<Plane> planes;
    // A page with a single sample has just one plane, whatever its planar field says.
    if (planar == PLANARCONFIG_SEPARATE && samples > 1) {
        for (int sample = 0; sample < samples; ++sample) planes.push_back({sample, 1});
    } else {
        planes.push_back({0, samples});
    }
    if (TIFFIsTiled(tiff)) {
        readTiles(tiff, pixels, planes);
    } else {
        readStrips(tiff, pixels, planes);
    }
    return stored;
}

}  // namespace nuvra::pictures
