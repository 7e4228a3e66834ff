// Fuzzes the HEIF metadata detection (through libheif) with arbitrary files: every input ends in
// findings or in none, never in a crash, a hang or a huge allocation.

#include <cstddef>
#include <cstdint>

#include "Metadata/Pictures/HeifMetadata.h"

using namespace nuvra::pictures;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)heicFindings(Bytes(data, size));
    return 0;
}
