#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>
#include <memory>

#include "FileService/Deflate/DeflateEngine.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// Raw deflate (ZIP method 8) by the engine each level is given (DeflateEngine.h), CRC-32 and inflate.
namespace deflatecodec {

// CRC-32 as ZIP and zlib define it; chain by passing the previous result (start with 0).
uint32_t crc32(uint32_t crc, QByteArrayView bytes);

}  // namespace deflatecodec

// CRC, hash and deflate run over one slice of a piece at a time, so the slice stays in cache.
inline constexpr qsizetype kDeflateSliceSize = 256 * 1024;

// One raw deflate stream at a time; reset() starts the next one and keeps the buffers.
class RawDeflater {
public:
    enum class Flush {
        none,    // keep going
        sync,    // byte-align the output so far (an empty stored block); the stream stays open
        finish,  // end the stream
    };
    using Sink = std::function<void(QByteArrayView)>;

    // Output is handed on in pieces of at most `outputChunk` bytes.
    explicit RawDeflater(CompressionLevel level, qsizetype outputChunk = 256 * 1024);
    explicit RawDeflater(deflatecodec::EngineLevel engine, qsizetype outputChunk = 256 * 1024);
    ~RawDeflater();
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    void reset(CompressionLevel level);
    // The bytes that precede this stream's input (at most the last 32 KiB count); before any input. An
    // engine without dictionaries starts afresh instead, which costs only size.
    void setDictionary(QByteArrayView dictionary);
    // Compresses all of `input`; with Flush::sync or Flush::finish everything so far reaches `sink`.
    // Throws ArchiveError(failedSerialization) on a codec failure.
    void deflate(QByteArrayView input, Flush flush, const Sink& sink);

    class Backend;

private:
    std::unique_ptr<Backend> m_backend;
    deflatecodec::EngineLevel m_engine;
    qsizetype m_outputChunk;
    QByteArray m_output;
};

// Inflates one raw deflate stream, fed piece by piece.
class RawInflater {
public:
    enum class Status { progress, streamEnd, failed };

    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    // The bytes must stay valid until availableInput() is 0 or the stream ends.
    void setInput(QByteArrayView input);
    qsizetype availableInput() const;
    // Writes up to `room` bytes to `out`; `produced` says how many. After streamEnd, availableInput()
    // counts the bytes that follow the stream.
    Status inflate(char* out, qsizetype room, qsizetype& produced);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace nuvra
