#pragma once

#include <QtGlobal>

#include "Models/SettingsEnums.h"

namespace nuvra::deflatecodec {

// The libraries that can write raw deflate. Each reads the others' streams: they are all standard deflate.
enum class Engine {
    isal,        // ISA-L: the fastest, streaming, primes with a dictionary
    zlib,        // streaming, primes with a dictionary
    libdeflate,  // whole buffers only: smaller than zlib at every level, no dictionary
};

struct EngineLevel {
    Engine engine;
    int level;
    friend bool operator==(const EngineLevel&, const EngineLevel&) = default;
};

// Each compression level's engine, chosen by measurement (bench/deflate-levels.md).
EngineLevel engineFor(CompressionLevel level);

// Input a whole-buffer engine gathers before it deflates it as one piece of the stream: a piece starts
// without the window of the one before, so a larger one matches more, at the cost of its memory.
qsizetype wholeBufferPiece(EngineLevel engine);

}  // namespace nuvra::deflatecodec
