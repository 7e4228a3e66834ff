#include <gtest/gtest.h>
#include <zlib.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

// Our deflate (ISA-L for most levels) must give streams that zlib reads, and our inflate must read
// what zlib writes: other tools inflate our archives, and our reader meets archives from other tools.

namespace {

QByteArray mixedContent(qsizetype n, quint32 seed) {
    QByteArray out;
    out.reserve(n);
    QRandomGenerator random(seed);
    for (int i = 0; out.size() < n; ++i) {
        if (i % 5 == 4) {
            QByteArray noise(4096, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            out.append(noise);
        } else {
            out.append("row ").append(QByteArray::number(i * 7919 % 100003)).append(" of a compressible text\n");
        }
    }
    out.truncate(n);
    return out;
}

struct Inflated {
    QByteArray data;
    qsizetype consumed = 0;
    bool ended = false;
};

Inflated zlibInflate(QByteArrayView stream) {
    Inflated result;
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = uInt(stream.size());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = uInt(buffer.size());
        const int code = inflate(&zs, Z_NO_FLUSH);
        result.data.append(buffer.constData(), buffer.size() - qsizetype(zs.avail_out));
        if (code == Z_STREAM_END) {
            result.ended = true;
            break;
        }
        if (code != Z_OK) break;
    }
    result.consumed = qsizetype(zs.total_in);
    inflateEnd(&zs);
    return result;
}

// A raw deflate stream from zlib in blocks the way a parallel writer makes them: each block primed
// with the 32 KiB before it and ended with a sync flush, the last one with the stream end.
QByteArray zlibBlocks(const QByteArray& data, int level, qsizetype blockSize) {
    QByteArray out;
    qsizetype at = 0;
    do {
        const qsizetype take = std::min(blockSize, data.size() - at);
        const bool last = at + take == data.size();
        z_stream zs{};
        deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (at > 0) {
            const qsizetype from = std::max<qsizetype>(0, at - 32 * 1024);
            deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(data.constData() + from), uInt(at - from));
        }
        QByteArray block(qsizetype(deflateBound(&zs, uLong(take))) + 64, Qt::Uninitialized);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + at));
        zs.avail_in = uInt(take);
        zs.next_out = reinterpret_cast<Bytef*>(block.data());
        zs.avail_out = uInt(block.size());
        deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
        out.append(block.constData(), qsizetype(zs.total_out));
        deflateEnd(&zs);
        at += take;
    } while (at < data.size());
    return out;
}

uint32_t zlibCrc(const QByteArray& data) {
    return uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
}

const CompressionLevel kLevels[] = {CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::max};

}  // namespace

TEST(DeflateCodecInterop, CrcMatchesZlibWhenChained) {
    const QByteArray data = mixedContent(300000, 7);
    for (const qsizetype split : {qsizetype(0), qsizetype(1), qsizetype(65537), data.size()}) {
        const uint32_t chained = deflatecodec::crc32(deflatecodec::crc32(0, data.first(split)), data.sliced(split));
        EXPECT_EQ(chained, zlibCrc(data)) << split;
    }
    EXPECT_EQ(deflatecodec::crc32(0, {}), 0u);
}

// Our writer's entries, single-stream and block-deflated, inflated by zlib.
TEST(DeflateCodecInterop, ZlibInflatesWhatTheWriterPacks) {
    const QByteArray contents[] = {QByteArray(), QByteArray("x"), mixedContent(100000, 1),
                                   mixedContent(3 * 512 * 1024 + 12345, 2)};
    for (const CompressionLevel level : kLevels) {
        for (const QByteArray& content : contents) {
            const QByteArray zip = writeArchive({fileEntry(QStringLiteral("f"), content, level)});
            const qsizetype dataStart = 30 + *uint16LE(zip, 26) + *uint16LE(zip, 28);
            const Inflated inflated = zlibInflate(QByteArrayView(zip).sliced(dataStart));
            SCOPED_TRACE(::testing::Message() << "level " << int(level) << ", size " << content.size());
            ASSERT_TRUE(inflated.ended);
            EXPECT_TRUE(inflated.data == content);
            // The data descriptor follows the stream directly and carries zlib's CRC of the content.
            const qsizetype descriptor = dataStart + inflated.consumed;
            EXPECT_EQ(*uint32LE(zip, descriptor), 0x08074b50u);
            EXPECT_EQ(*uint32LE(zip, descriptor + 4), zlibCrc(content));
            EXPECT_EQ(*uint32LE(zip, descriptor + 8), uint32_t(inflated.consumed));
        }
    }
}

// zlib's streams, single and in sync-flushed blocks, at its fastest and strongest, through our inflate.
TEST(DeflateCodecInterop, SharedInflateReadsZlibStreams) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream"));
    const QByteArray contents[] = {QByteArray(), mixedContent(5000, 3), mixedContent(2 * 1024 * 1024 + 7, 4)};
    for (const int level : {1, 6, 9}) {
        for (const QByteArray& content : contents) {
            for (const bool blocks : {false, true}) {
                const QByteArray stream = blocks ? zlibBlocks(content, level, 256 * 1024) : rawDeflate(content, level);
                writeFile(path, stream);
                FileHandle file = FileHandle::forReading(path);
                QByteArray out;
                // Small chunks on both sides drive the loop through every hand-over.
                const uint32_t crc =
                    ZipEntryDataReader::inflate(file, uint64_t(stream.size()), uint64_t(content.size()), 4096, 1000,
                                                [&](QByteArrayView b) { out.append(b); });
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << ", size " << content.size() << ", blocks " << blocks);
                EXPECT_TRUE(out == content);
                EXPECT_EQ(crc, zlibCrc(content));
            }
        }
    }
}

// The codec on its own: blocks primed and sync-flushed as the writer makes them read back by zlib as
// one stream, and our inflater reports the bytes after the stream end.
TEST(DeflateCodecInterop, BlockStreamsAndTrailingBytes) {
    const QByteArray content = mixedContent(700000, 5);
    for (const CompressionLevel level : kLevels) {
        QByteArray stream;
        const qsizetype blockSize = 200000;
        for (qsizetype at = 0; at < content.size(); at += blockSize) {
            RawDeflater deflater(level, 4096);
            deflater.setDictionary(content.first(at));
            const bool last = at + blockSize >= content.size();
            deflater.deflate(content.sliced(at, std::min(blockSize, content.size() - at)),
                             last ? RawDeflater::Flush::finish : RawDeflater::Flush::sync,
                             [&](QByteArrayView piece) { stream.append(piece); });
        }
        const Inflated inflated = zlibInflate(stream);
        ASSERT_TRUE(inflated.ended) << int(level);
        EXPECT_TRUE(inflated.data == content);
        EXPECT_EQ(inflated.consumed, stream.size());

        const QByteArray withTrailer = stream + QByteArray("TRAILER");
        RawInflater inflater;
        inflater.setInput(withTrailer);
        QByteArray out(int(content.size()) + 100, Qt::Uninitialized);
        qsizetype produced = 0;
        qsizetype total = 0;
        RawInflater::Status status;
        do {
            status = inflater.inflate(out.data() + total, out.size() - total, produced);
            total += produced;
        } while (status == RawInflater::Status::progress && produced > 0);
        ASSERT_EQ(status, RawInflater::Status::streamEnd) << int(level);
        EXPECT_EQ(total, content.size());
        EXPECT_EQ(inflater.availableInput(), 7);
    }
}
