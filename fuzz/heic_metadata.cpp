// Fuzzes the HEIF metadata detection (through libheif) and the HEIF item filter with arbitrary files: every
// input ends in findings or in none and in a copy or in none, never in a crash, a hang or a huge allocation.
// A copy the filter makes comes out of the filter unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Metadata/Pictures/HeifMetadata.h"

using namespace nuvra::pictures;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input(data, size);
    (void)heicFindings(input);
    const auto copy = filterHeic(input);
    if (!copy) return 0;
    const QByteArray joined = copy->joined();
    const auto again = filterHeic(bytesOf(joined));
    if (!again || again->joined() != joined) std::abort();
    return 0;
}
