#include "FileService/DeflateEngine.h"

namespace nuvra::deflatecodec {

// Chosen by measurement on one core against 7-Zip's ZIP of the same files (bench/deflate-levels.md): on
// each entry as the writer deflates it, libdeflate is the smallest engine at every level; ISA-L, the
// fastest, stays 8 to 10 % larger than 7-Zip, and zlib 9 gives libdeflate 6's size at six times its time.
// At "Maksimum" level 11 comes within 0.1 % of 7-Zip -mx=9 at 1.3 times the time of 10 (0.2 % larger);
// 12 wins only 0.01 % more at 1.3 times the time of 11.
EngineLevel engineFor(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast:
            return {Engine::libdeflate, 2};
        case CompressionLevel::normal:
            return {Engine::libdeflate, 6};
        case CompressionLevel::max:
            return {Engine::libdeflate, 11};
    }
    return {Engine::libdeflate, 6};
}

// ISA-L and zlib prime each block with the window before it, so small blocks cost them little. libdeflate
// starts each one afresh: 2 MiB blocks are 0.1 to 0.2 % smaller than 512 KiB ones on shared libraries.
qsizetype blockSize(EngineLevel engine) { return engine.engine == Engine::libdeflate ? 2 * 1024 * 1024 : 512 * 1024; }

}  // namespace nuvra::deflatecodec
