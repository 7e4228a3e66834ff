// Fuzzes the decoders the picture re-encode reads its source with: the PNG decoder and the TIFF reader of
// stored samples. Every input must end in pixels of the size they claim or in a refusal, never in a crash,
// a hang or a huge allocation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PngCodec.h"
#include "Metadata/Pictures/TiffFile.h"
#include "Metadata/Pictures/TiffSamples.h"
#include "Models/ArchiveError.h"

using namespace nuvra::pictures;

namespace {

void expectWhole(const PixelBuffer& pixels) {
    if (pixels.data.size() != pixels.rowBytes() * size_t(pixels.height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input(data, size);
    try {
        const PixelBuffer pixels = decodePng(input);
        expectWhole(pixels);
        if (decodePng(bytesOf(encodePng(pixels))).data != pixels.data) std::abort();
    } catch (const nuvra::ArchiveError&) {
    }
    if (const auto tiff = TiffFile::readFrom(input)) {
        int pages = 0;
        do {
            try {
                if (const auto stored = readStoredSamples(tiff->get())) expectWhole(stored->pixels);
            } catch (const nuvra::ArchiveError&) {
            }
        } while (++pages < kMaxImagesPerFile && TIFFReadDirectory(tiff->get()) == 1);
    }
    return 0;
}
