// Fuzzes the walks that find where a TIFF's and a HEIF picture's structure ends (data after it is a
// finding): every input ends in an offset within the file or in nothing, never in a crash, a hang or a
// huge allocation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Metadata/Pictures/HeifStructure.h"
#include "Metadata/Pictures/TiffStructure.h"

using namespace nuvra::pictures;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input(data, size);
    for (const auto end : {tiffStructureEnd(input), heifStructureEnd(input)})
        if (end && *end > size) std::abort();
    return 0;
}
