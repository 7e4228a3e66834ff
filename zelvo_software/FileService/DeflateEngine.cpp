#include "FileService/DeflateEngine.h"

namespace nuvra::deflatecodec {

EngineLevel engineFor(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast:
            return {Engine::libdeflate, 1};
        case CompressionLevel::normal:
            return {Engine::libdeflate, 3};
        case CompressionLevel::max:
            return {Engine::libdeflate, 9};
    }
    return {Engine::libdeflate, 3};
}

qsizetype blockSize(EngineLevel engine) { return engine.engine == Engine::libdeflate ? 512 * 1024 : 512 * 1024; }

}  // namespace nuvra::deflatecodec
