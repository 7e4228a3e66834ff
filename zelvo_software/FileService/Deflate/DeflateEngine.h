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

// Input deflated as one independent block of a large entry, on a thread of its own, and what a whole-buffer
// engine gathers before it deflates it as one piece of a stream. Without a dictionary a block starts without
// the window of the one before, so a larger one matches more, at the cost of its memory.
qsizetype blockSize(EngineLevel engine);

// A piece of a whole-buffer engine whose first bytes ISA-L's fastest level cannot shrink below this share
// goes to that level whole: libdeflate takes ten times as long over data that stays the same size.
inline constexpr qsizetype kIncompressibleProbe = 64 * 1024;
inline constexpr double kIncompressibleRatio = 0.98;

}  // namespace nuvra::deflatecodec
