#include "FileService/Deflate/DeflateCodec.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <openssl/crypto.h>
#include <zlib.h>

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "FileService/Deflate/DeflateEngine.h"
#include "FileService/Deflate/DeflateStreamJoin.h"
#include "FileService/Zip/ZipFormat.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

[[noreturn]] void failed() { throw ArchiveError(ArchiveError::failedSerialization); }

size_t isalLevelBufferSize(int level) {
    switch (level) {
        case 1:
            return ISAL_DEF_LVL1_DEFAULT;
        case 2:
            return ISAL_DEF_LVL2_DEFAULT;
        case 3:
            return ISAL_DEF_LVL3_DEFAULT;
    }
    return 0;
}

}  // namespace

uint32_t deflatecodec::crc32(uint32_t crc, QByteArrayView bytes) {
    // crc32_gzip_refl takes a length of 64 bits and chains exactly like zlib's crc32.
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes.data()), uint64_t(bytes.size()));
}

class RawDeflater::Backend {
public:
    virtual ~Backend() = default;
    virtual void start() = 0;
    virtual void setDictionary(QByteArrayView dictionary) = 0;
    virtual void deflate(QByteArrayView input, Flush flush, QByteArray& output, const Sink& sink) = 0;
};

namespace {

class IsalBackend final : public RawDeflater::Backend {
public:
    explicit IsalBackend(int level) : m_level(level), m_levelBuffer(isalLevelBufferSize(level)) {}

    void start() override {
        isal_deflate_init(&m_stream);
        m_stream.level = uint32_t(m_level);
        m_stream.level_buf = m_levelBuffer.empty() ? nullptr : m_levelBuffer.data();
        m_stream.level_buf_size = uint32_t(m_levelBuffer.size());
    }

    void setDictionary(QByteArrayView dictionary) override {
        if (dictionary.isEmpty()) return;
        if (isal_deflate_set_dict(&m_stream, reinterpret_cast<uint8_t*>(const_cast<char*>(dictionary.data())),
                                  uint32_t(dictionary.size())) != COMP_OK)
            failed();
    }

    void deflate(QByteArrayView input, RawDeflater::Flush flush, QByteArray& output,
                 const RawDeflater::Sink& sink) override {
        // avail_in holds 32 bits: larger input goes in slices.
        constexpr qsizetype kMaximumSlice = qsizetype(1) << 30;
        do {
            const qsizetype take = std::min(input.size(), kMaximumSlice);
            const bool lastSlice = take == input.size();
            m_stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(input.data()));
            m_stream.avail_in = uint32_t(take);
            m_stream.end_of_stream = lastSlice && flush == RawDeflater::Flush::finish;
            m_stream.flush = lastSlice && flush == RawDeflater::Flush::sync ? SYNC_FLUSH : NO_FLUSH;
            for (;;) {
                m_stream.next_out = reinterpret_cast<uint8_t*>(output.data());
                m_stream.avail_out = uint32_t(output.size());
                if (isal_deflate(&m_stream) != COMP_OK) failed();
                const qsizetype produced = output.size() - qsizetype(m_stream.avail_out);
                if (produced > 0) sink(QByteArrayView(output.constData(), produced));
                if (m_stream.end_of_stream) {
                    if (m_stream.internal_state.state == ZSTATE_END) break;
                } else if (m_stream.avail_in == 0 && m_stream.avail_out != 0) {
                    break;  // all input taken, and room left over: nothing is held back
                }
            }
            input = input.sliced(take);
        } while (!input.isEmpty());
    }

private:
    int m_level;
    std::vector<uint8_t> m_levelBuffer;
    isal_zstream m_stream{};
};

class ZlibBackend final : public RawDeflater::Backend {
public:
    explicit ZlibBackend(int level) {
        if (deflateInit2(&m_stream, level, Z_DEFLATED, zipformat::kRawDeflateWindowBits, zipformat::kDeflateMemoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            failed();
    }
    ~ZlibBackend() override { deflateEnd(&m_stream); }

    void start() override {
        if (deflateReset(&m_stream) != Z_OK) failed();
    }

    void setDictionary(QByteArrayView dictionary) override {
        if (dictionary.isEmpty()) return;
        if (deflateSetDictionary(&m_stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 uInt(dictionary.size())) != Z_OK)
            failed();
    }

    void deflate(QByteArrayView input, RawDeflater::Flush flush, QByteArray& output,
                 const RawDeflater::Sink& sink) override {
        constexpr qsizetype kMaximumSlice = qsizetype(1) << 30;
        do {
            const qsizetype take = std::min(input.size(), kMaximumSlice);
            const bool lastSlice = take == input.size();
            const int mode = !lastSlice                            ? Z_NO_FLUSH
                             : flush == RawDeflater::Flush::finish ? Z_FINISH
                             : flush == RawDeflater::Flush::sync   ? Z_SYNC_FLUSH
                                                                   : Z_NO_FLUSH;
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            m_stream.avail_in = uInt(take);
            for (;;) {
                m_stream.next_out = reinterpret_cast<Bytef*>(output.data());
                m_stream.avail_out = uInt(output.size());
                const int result = ::deflate(&m_stream, mode);
                // Z_BUF_ERROR only says that no progress was possible with empty input.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) failed();
                const qsizetype produced = output.size() - qsizetype(m_stream.avail_out);
                if (produced > 0) sink(QByteArrayView(output.constData(), produced));
                if (mode == Z_FINISH) {
                    if (result == Z_STREAM_END) break;
                } else if (m_stream.avail_in == 0 && m_stream.avail_out != 0) {
                    break;
                }
                if (result == Z_BUF_ERROR && m_stream.avail_out != 0) failed();
            }
            input = input.sliced(take);
        } while (!input.isEmpty());
    }

private:
    z_stream m_stream{};
};

// libdeflate takes whole buffers: the input gathers into pieces, each deflated on its own and left open
// for the next, the last one ending the stream.
class LibdeflateBackend final : public RawDeflater::Backend {
public:
    LibdeflateBackend(int level, qsizetype piece)
        : m_compressor(libdeflate_alloc_compressor(level)), m_pieceSize(piece) {
        if (!m_compressor) failed();
    }
    ~LibdeflateBackend() override { libdeflate_free_compressor(m_compressor); }

    void start() override { m_pending.resize(0); }

    // Without a dictionary the piece starts its own window: it costs some size, never correctness.
    void setDictionary(QByteArrayView) override {}

    void deflate(QByteArrayView input, RawDeflater::Flush flush, QByteArray& output,
                 const RawDeflater::Sink& sink) override {
        if (m_pending.isEmpty() && flush != RawDeflater::Flush::none && input.size() <= m_pieceSize) {
            // A block handed over whole (the usual case) is deflated where it lies.
            if (flush == RawDeflater::Flush::finish || !input.isEmpty())
                deflatePiece(input, flush == RawDeflater::Flush::finish, output, sink);
            return;
        }
        while (!input.isEmpty()) {
            if (m_pending.isEmpty()) m_pending.reserve(m_pieceSize);
            const qsizetype take = std::min(input.size(), m_pieceSize - m_pending.size());
            m_pending.append(input.first(take));
            input = input.sliced(take);
            // A full piece goes out once more input shows that it is not the end.
            if (m_pending.size() == m_pieceSize && !input.isEmpty()) deflatePending(false, output, sink);
        }
        if (flush == RawDeflater::Flush::finish || (flush == RawDeflater::Flush::sync && !m_pending.isEmpty()))
            deflatePending(flush == RawDeflater::Flush::finish, output, sink);
    }

private:
    void deflatePending(bool last, QByteArray& output, const RawDeflater::Sink& sink) {
        deflatePiece(m_pending, last, output, sink);
        m_pending.resize(0);
    }

    void deflatePiece(QByteArrayView input, bool last, QByteArray& output, const RawDeflater::Sink& sink) {
        if (input.isEmpty() && last) {
            // An empty final block of fixed codes, as every other compressor ends an empty stream; libdeflate
            // would store it in five bytes.
            sink(QByteArrayView("\x03\x00", 2));
            return;
        }
        if (looksIncompressible(input)) {
            // Photos and movies: libdeflate would spend ten times ISA-L's time to store them all the same.
            m_incompressible.start();
            m_incompressible.deflate(input, last ? RawDeflater::Flush::finish : RawDeflater::Flush::sync, output, sink);
            return;
        }
        const size_t bound = libdeflate_deflate_compress_bound(m_compressor, size_t(input.size()));
        m_deflated.resize(qsizetype(bound));
        const size_t produced =
            libdeflate_deflate_compress(m_compressor, input.data(), size_t(input.size()), m_deflated.data(), bound);
        if (produced == 0) failed();
        m_deflated.resize(qsizetype(produced));
        if (!last) deflatecodec::leaveStreamOpen(m_deflated);
        // Handed on in pieces no larger than the caller's output buffer, as the streaming engines do.
        for (qsizetype at = 0; at < m_deflated.size(); at += output.size())
            sink(QByteArrayView(m_deflated).sliced(at, std::min(output.size(), m_deflated.size() - at)));
    }

    // Judged by ISA-L's fastest level on the start of the piece: compressed data stays compressed.
    bool looksIncompressible(QByteArrayView input) {
        if (input.size() < deflatecodec::kIncompressibleProbe) return false;
        qsizetype probed = 0;
        m_incompressible.start();
        m_incompressible.deflate(input.first(deflatecodec::kIncompressibleProbe), RawDeflater::Flush::finish,
                                 m_probeOutput, [&](QByteArrayView piece) { probed += piece.size(); });
        return double(probed) >= deflatecodec::kIncompressibleRatio * double(deflatecodec::kIncompressibleProbe);
    }

    libdeflate_compressor* m_compressor;
    IsalBackend m_incompressible{1};
    QByteArray m_probeOutput{2 * deflatecodec::kIncompressibleProbe, Qt::Uninitialized};
    qsizetype m_pieceSize;
    QByteArray m_pending;
    QByteArray m_deflated;
};

std::unique_ptr<RawDeflater::Backend> makeBackend(deflatecodec::EngineLevel engine) {
    switch (engine.engine) {
        case deflatecodec::Engine::isal:
            return std::make_unique<IsalBackend>(engine.level);
        case deflatecodec::Engine::zlib:
            return std::make_unique<ZlibBackend>(engine.level);
        case deflatecodec::Engine::libdeflate:
            return std::make_unique<LibdeflateBackend>(engine.level, deflatecodec::blockSize(engine));
    }
    failed();
}

}  // namespace

RawDeflater::RawDeflater(CompressionLevel level, qsizetype outputChunk)
    : RawDeflater(deflatecodec::engineFor(level), outputChunk) {}

RawDeflater::RawDeflater(deflatecodec::EngineLevel engine, qsizetype outputChunk)
    : m_backend(makeBackend(engine)),
      m_engine(engine),
      m_outputChunk(std::clamp<qsizetype>(outputChunk, 4096, 1 << 24)) {
    m_backend->start();
}

RawDeflater::~RawDeflater() = default;

void RawDeflater::reset(CompressionLevel level) {
    const deflatecodec::EngineLevel engine = deflatecodec::engineFor(level);
    if (engine != m_engine) {
        m_backend = makeBackend(engine);
        m_engine = engine;
    }
    m_backend->start();
}

void RawDeflater::setDictionary(QByteArrayView dictionary) {
    m_backend->setDictionary(dictionary.last(std::min<qsizetype>(dictionary.size(), 32 * 1024)));
}

void RawDeflater::deflate(QByteArrayView input, Flush flush, const Sink& sink) {
    if (m_output.size() != m_outputChunk) m_output = QByteArray(m_outputChunk, Qt::Uninitialized);
    m_backend->deflate(input, flush, m_output, sink);
}

struct RawInflater::State {
    inflate_state stream;
    // All the stream gave so far: ISA-L decodes through its own output buffer and keeps the window there,
    // moving it down as it goes, so no count it keeps says how much of that buffer ever held output.
    std::uint64_t produced;
};

// Left uninitialised: the init call sets what inflating reads, and zeroing the 85 KiB state (window and
// tables) for every entry was most of the cost of reading many small entries.
RawInflater::RawInflater() : m_state(std::make_unique_for_overwrite<State>()) {
    isal_inflate_init(&m_state->stream);
    m_state->stream.crc_flag = ISAL_DEFLATE;
    m_state->produced = 0;
}

RawInflater::~RawInflater() {
    // What of the output (and of a stored block's input) the state kept. The output buffer never held more
    // than was decoded (what the stream gave and what waits to be given), and a decoder's wide stores run at
    // most a look-ahead past it; a small entry's wipe stays small.
    inflate_state& s = m_state->stream;
    const std::uint64_t waiting = std::uint64_t(std::max(s.tmp_out_valid - s.tmp_out_processed, 0));
    const std::uint64_t written = m_state->produced + waiting + ISAL_LOOK_AHEAD;
    OPENSSL_cleanse(s.tmp_out_buffer, std::size_t(std::min<std::uint64_t>(written, sizeof s.tmp_out_buffer)));
    OPENSSL_cleanse(s.tmp_in_buffer, sizeof s.tmp_in_buffer);
}

void RawInflater::setInput(QByteArrayView input) {
    m_state->stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(input.data()));
    m_state->stream.avail_in = uint32_t(input.size());
}

qsizetype RawInflater::availableInput() const {
    const inflate_state& s = m_state->stream;
    // ISA-L reads ahead into a bit buffer; after the stream end its whole bytes belong to what follows.
    const qsizetype readAhead = s.block_state == ISAL_BLOCK_FINISH ? qsizetype(s.read_in_length / 8) : 0;
    return qsizetype(s.avail_in) + readAhead;
}

RawInflater::Status RawInflater::inflate(char* out, qsizetype room, qsizetype& produced) {
    inflate_state& s = m_state->stream;
    produced = 0;
    if (s.block_state == ISAL_BLOCK_FINISH) return Status::streamEnd;
    room = std::min<qsizetype>(room, qsizetype(1) << 30);
    s.next_out = reinterpret_cast<uint8_t*>(out);
    s.avail_out = uint32_t(room);
    const int result = isal_inflate(&s);
    produced = room - qsizetype(s.avail_out);
    m_state->produced += std::uint64_t(produced);
    if (result != ISAL_DECOMP_OK) return Status::failed;
    return s.block_state == ISAL_BLOCK_FINISH ? Status::streamEnd : Status::progress;
}

}  // namespace nuvra
