// Fuzzes the JPEG segment filter and the PNG chunk filter with their detection: every input must end in
// findings or in no copy, never in a crash, a hang or a huge allocation. A copy the filter makes must be
// clean by the same detection and must come out of the filter unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Metadata/Pictures/JpegMetadata.h"
#include "Metadata/Pictures/PngMetadata.h"

using namespace nuvra::pictures;

namespace {

template <typename Filter, typename Findings>
void check(Bytes input, Filter filter, Findings findings) {
    findings(input);
    for (const bool keepIccProfile : {false, true}) {
        const auto copy = filter(input, keepIccProfile);
        if (!copy) continue;
        const QByteArray joined = copy->joined();
        const Bytes copied = bytesOf(joined);
        const PictureFindings left = findings(copied);
        if (left.any(false) || (!keepIccProfile && left.iccProfile)) std::abort();
        const auto again = filter(copied, keepIccProfile);
        if (!again || again->joined() != joined) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input(data, size);
    check(input, filterJpeg, jpegFindings);
    check(input, filterPng, pngFindings);
    return 0;
}
