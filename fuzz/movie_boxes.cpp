// Fuzzes the movie metadata detection: the box walker with its size, depth and count checks, the
// metadata boxes (user data, keys, item lists, XMP) and the value rules, on any bytes as a whole file.

#include <cstdlib>

#include "Metadata/IsoBoxReader.h"
#include "Metadata/MovieMetadataScanner.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MemoryByteSource source(input);
    try {
        const MovieMetadataFindings findings = MovieMetadataScanner(source).scan();
        // Common metadata is a kind of container metadata, never found alone.
        if (findings.common && !findings.container) std::abort();
    } catch (const MovieStructureError&) {
    }
    return 0;
}
