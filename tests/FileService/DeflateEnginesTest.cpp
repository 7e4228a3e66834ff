// Every engine's raw deflate, in every shape the writer makes, read back by every other inflater: archives
// are read by tools that inflate with zlib, ISA-L or libdeflate, whichever engine wrote them.

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <QRandomGenerator>
#include <optional>
#include <set>

#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Deflate/DeflateEngine.h"
#include "FileService/Deflate/DeflateStreamJoin.h"
#include "Models/ArchiveError.h"

using namespace nuvra;
using deflatecodec::Engine;
using deflatecodec::EngineLevel;

namespace {

// Six text rows are followed by 3000 bytes of noise, over and over, so a stream has both
// compressible and incompressible stretches. The last piece may run past n, which is why the
// reserve has room to spare and the result is cut. The same seed gives the same bytes.
QByteArray textAndNoise(qsizetype n, quint32 seed) {
    QByteArray out;
    out.reserve(n + 4096);
    QRandomGenerator random(seed);
    for (int i = 0; out.size() < n; ++i) {
        if (i % 7 == 6) {
            QByteArray noise(3000, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            out.append(noise);
        } else {
            out.append("satır ").append(QByteArray::number(random.bounded(50000))).append(" sıkıştırılır\n");
        }
    }
    out.truncate(n);
    return out;
}

QByteArray randomBytes(qsizetype n, quint32 seed) {
    // The fill works in whole 4-byte words and rounds down, so the extra 4 bytes make sure the
    // first n are all written. For n = 700001 the buffer has 700005 bytes, of which 175001 words
    // fill 700004.
    QByteArray out(n + 4, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(out.data()), out.size() / 4);
    out.truncate(n);
    return out;
}

// Returns the content only if the stream ends and uses up all its input; a stream that is cut
// short or has bytes after its end gives nullopt. The window bits of -15 select raw deflate
// without a zlib header.
std::optional<QByteArray> zlibInflate(QByteArrayView stream, qsizetype expected) {
    z_stream zs{};
    inflateInit2(&zs, -15);
    // The spare byte lets output longer than expected show up as a difference, and leaves zlib
    // some output space when the expected content is empty.
    QByteArray out(expected + 1, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = uInt(stream.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // One call is enough because the whole input and the whole output buffer are given at once;
    // with Z_FINISH anything short of the stream end is a failure here.
    const int result = inflate(&zs, Z_FINISH);
    const bool whole = result == Z_STREAM_END && zs.avail_in == 0;
    out.truncate(qsizetype(zs.total_out));
    inflateEnd(&zs);
    if (!whole) return std::nullopt;
    return out;
}

std::optional<QByteArray> isalInflate(QByteArrayView stream, qsizetype expected) {
    RawInflater inflater;
    inflater.setInput(stream);
    QByteArray out(expected + 1, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        qsizetype produced = 0;
        // Small steps hand over between blocks and pieces of the stream at many places.
        const RawInflater::Status status =
            inflater.inflate(out.data() + total, std::min<qsizetype>(out.size() - total, 100000), produced);
        total += produced;
        // A stream end with input left over does not break here. It falls to the next line, where
        // a status other than progress returns nullopt.
        if (status == RawInflater::Status::streamEnd && inflater.availableInput() == 0) break;
        // Progress without output means the input ran out before the stream end or the buffer is
        // full; going on would loop forever.
        if (status != RawInflater::Status::progress || produced == 0) return std::nullopt;
    }
    out.truncate(total);
    return out;
}

std::optional<QByteArray> libdeflateInflate(QByteArrayView stream, qsizetype expected) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    // No spare byte is needed here: libdeflate reports too little space as an error, and since the
    // produced size is asked for, shorter output is still a success and is cut to length below.
    QByteArray out(expected, Qt::Uninitialized);
    size_t taken = 0;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        d, stream.data(), size_t(stream.size()), out.data(), size_t(out.size()), &taken, &produced);
    libdeflate_free_decompressor(d);
    if (result != LIBDEFLATE_SUCCESS || taken != size_t(stream.size())) return std::nullopt;
    out.truncate(qsizetype(produced));
    return out;
}

// The shapes of a stream as the writer makes them.
enum class Shape {
    whole,     // one call that ends the stream
    streamed,  // many small calls, then the end
    blocks,    // blocks of 300 000 bytes on fresh deflaters, primed with the 32 KiB before, sync-flushed
};

// Collects the sink's pieces in the order they arrive, so the three shapes differ only in how the
// content is fed to the deflater.
QByteArray deflateAs(EngineLevel engine, Shape shape, const QByteArray& content) {
    QByteArray stream;
    const RawDeflater::Sink sink = [&](QByteArrayView piece) { stream.append(piece); };
    switch (shape) {
        case Shape::whole:
            RawDeflater(engine, 4096).deflate(content, RawDeflater::Flush::finish, sink);
            break;
        case Shape::streamed: {
            RawDeflater deflater(engine, 4096);
            // 700000 bytes go in as nine pieces of 70001 and one of 69991. Empty content skips the
            // loop, and the finish call alone makes the stream.
            for (qsizetype at = 0; at < content.size(); at += 70001)
                deflater.deflate(QByteArrayView(content).sliced(at, std::min<qsizetype>(70001, content.size() - at)),
                                 RawDeflater::Flush::none, sink);
            deflater.deflate({}, RawDeflater::Flush::finish, sink);
            break;
        }
        case Shape::blocks: {
            constexpr qsizetype kBlock = 300000;
            qsizetype at = 0;
            // The body runs at least once, so empty content still gets a block that ends the
            // stream. 700000 bytes become blocks of 300000, 300000 and 100000, and only the third
            // finishes.
            do {
                const qsizetype take = std::min(kBlock, content.size() - at);
                const bool last = at + take == content.size();
                RawDeflater deflater(engine, 4096);
                // Has to come before deflate, so that matches can reach back into the earlier
                // blocks. The reader has that data in its window, as it decodes the blocks as one
                // stream.
                deflater.setDictionary(QByteArrayView(content).first(at));
                // A sync flush ends on a byte boundary without a final block, which is what allows
                // the output of separate deflaters to be appended.
                deflater.deflate(QByteArrayView(content).sliced(at, take),
                                 last ? RawDeflater::Flush::finish : RawDeflater::Flush::sync, sink);
                at += take;
            } while (at < content.size());
            break;
        }
    }
    return stream;
}

// The engines of every level as they stand, and the ends of each library's range.
const EngineLevel kEngines[] = {{Engine::isal, 1},
                                {Engine::isal, 3},
                                {Engine::zlib, 9},
                                {Engine::libdeflate, 1},
                                {Engine::libdeflate, 12},
                                deflatecodec::engineFor(CompressionLevel::fast),
                                deflatecodec::engineFor(CompressionLevel::normal),
                                deflatecodec::engineFor(CompressionLevel::max)};

}  // namespace

// Eight engine settings, three shapes and six contents make 144 streams. Each is made once and
// then read by all three inflaters, so a failure for just one of them points to a difference
// between readers.
TEST(DeflateEngines, EachEnginesStreamsInflateWithEveryOther) {
    const std::pair<const char*, QByteArray> contents[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"text and noise", textAndNoise(700000, 11)},
        {"zeros", QByteArray(700000, '\0')},
        {"random", randomBytes(700001, 12)},
        // Pieces that libdeflate deflates and pieces that go to ISA-L as incompressible, in one stream.
        {"text, then random", textAndNoise(600000, 13) + randomBytes(600000, 14)},
    };
    const std::pair<const char*, std::optional<QByteArray> (*)(QByteArrayView, qsizetype)> inflaters[] = {
        {"zlib", zlibInflate}, {"ISA-L", isalInflate}, {"libdeflate", libdeflateInflate}};
    for (const EngineLevel engine : kEngines) {
        for (const Shape shape : {Shape::whole, Shape::streamed, Shape::blocks}) {
            for (const auto& [name, content] : contents) {
                const QByteArray stream = deflateAs(engine, shape, content);
                for (const auto& [inflaterName, inflate] : inflaters) {
                    SCOPED_TRACE(::testing::Message()
                                 << "engine " << int(engine.engine) << " level " << engine.level << ", shape "
                                 << int(shape) << ", " << name << ", read by " << inflaterName);
                    const std::optional<QByteArray> back = inflate(stream, content.size());
                    // Ends the test before the empty optional would be dereferenced.
                    ASSERT_TRUE(back.has_value());
                    EXPECT_TRUE(*back == content);
                }
            }
        }
    }
}

// A closed stream left open and followed by another decodes as one, whatever bit its last block ends on.
TEST(DeflateEngines, LeftOpenStreamsJoinAtEveryBitPosition) {
    const QByteArray tail = textAndNoise(5000, 3);
    const QByteArray tailStream = deflateAs({Engine::libdeflate, 6}, Shape::whole, tail);
    std::set<int> markerSizes;
    // Heads of 0 to 1739 bytes in steps of 37, with a new seed each time, let the last block end
    // at varying bit positions.
    for (qsizetype size = 0; size < 48; ++size) {
        const QByteArray head = textAndNoise(size * 37, quint32(size));
        QByteArray stream = deflateAs({Engine::libdeflate, 1}, Shape::whole, head);
        // Must be taken first, because leaveStreamOpen changes the stream in place.
        const qsizetype closedSize = stream.size();
        deflatecodec::leaveStreamOpen(stream);
        // The marker is four bytes, five when the header did not fit in the last byte's free bits.
        markerSizes.insert(int(stream.size() - closedSize));
        // zlibInflate accepts this only if the end mark of the first stream is gone: otherwise it
        // would stop after the head with the tail left as unread input.
        const std::optional<QByteArray> joined = zlibInflate(stream + tailStream, head.size() + tail.size());
        ASSERT_TRUE(joined.has_value()) << size;
        EXPECT_TRUE(*joined == head + tail) << size;
        // Left open, the stream alone has no end.
        EXPECT_FALSE(zlibInflate(stream, head.size()).has_value()) << size;
    }
    // Shows that the sizes above reached both cases. An empty stored block has a 3-bit header and
    // four length bytes: with 3 or more bits free in the last byte it adds 4 bytes, with 2 free it
    // adds 5.
    EXPECT_EQ(markerSizes, (std::set<int>{4, 5}));
}

TEST(DeflateEngines, LeavingOpenRefusesWhatIsNotOneWholeStream) {
    const QByteArray stream = deflateAs({Engine::libdeflate, 6}, Shape::whole, textAndNoise(20000, 4));
    QByteArray open = stream;
    deflatecodec::leaveStreamOpen(open);
    // A closed stream that fills the whole array is required. The opened one fails as it no longer
    // has an end, and 0xff bytes fail at once: their first three bits announce a final block of
    // the reserved type 3.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"cut short", stream.first(stream.size() / 2)},
        {"bytes after the end", stream + QByteArray("zz")},
        {"already open", open},
        {"not deflate", QByteArray(64, '\xff')},
    };
    for (const auto& [name, bytes] : cases) {
        // The function needs an array it can change, and the table is const.
        QByteArray copy = bytes;
        EXPECT_THROW(deflatecodec::leaveStreamOpen(copy), ArchiveError) << name;
    }
}
