#include "FileService/Deflate/DeflateEngine.h"

namespace nuvra::deflatecodec {

// Chosen by measurement on one core against 7-Zip's ZIP of the same files (bench/deflate-levels.md): on
// each entry as the writer deflates it, libdeflate is the smallest engine at every level; ISA-L, the
// fastest, stays 8 to 10 % larger than 7-Zip, and zlib 9 gives libdeflate 6's size at six times its time.
// At "Maksimum" only level 12 in 8 MiB blocks is no larger than 7-Zip -mx=9 on a real tree of files: 11 stays
// 0.015 % larger even in 8 MiB blocks, since a large binary's blocks lose the matches across their edges.
EngineLevel engineFor(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast:
            return {Engine::libdeflate, 2};
        case CompressionLevel::normal:
            return {Engine::libdeflate, 6};
        case CompressionLevel::max:
            return {Engine::libdeflate, 12};
    }
    return {Engine::libdeflate, 6};
}

// ISA-L and zlib prime each block with the window before it, so small blocks cost them little. libdeflate
// starts each one afresh: 2 MiB blocks are 0.1 to 0.2 % smaller than 512 KiB ones on shared libraries, and
// at its strongest level 8 MiB blocks another 0.08 %, which "Maksimum" needs to match 7-Zip -mx=9.
qsizetype blockSize(EngineLevel engine) {
    if (engine.engine != Engine::libdeflate) return 512 * 1024;
    return engine.level >= 12 ? 8 * 1024 * 1024 : 2 * 1024 * 1024;
}

}  // namespace nuvra::deflatecodec
