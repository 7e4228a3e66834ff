#include "FileService/Deflate/DeflateStreamJoin.h"

#include <zlib.h>

#include <memory>

#include "FileService/Zip/ZipFormat.h"
#include "Models/ArchiveError.h"

namespace nuvra::deflatecodec {

namespace {

[[noreturn]] void failed() { throw ArchiveError(ArchiveError::failedSerialization); }

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// zlib's report at a block boundary (inflate with Z_BLOCK): the bits of the last byte taken that are not used
// yet, whether the block just ended was the final one, and whether it stopped at a boundary at all.
constexpr int kUnusedBits = 63;
constexpr int kInFinalBlock = 64;
constexpr int kAtBlockBoundary = 128;

}  // namespace

void leaveStreamOpen(QByteArray& stream) {
    // The deflate format has no index of its blocks: walk them with zlib to find where the last one starts
    // (its header holds the final flag) and where it ends.
    z_stream zs{};
    if (inflateInit2(&zs, zipformat::kRawDeflateWindowBits) != Z_OK) failed();
    const std::unique_ptr<z_stream, InflateEnd> owner(&zs);
    thread_local std::unique_ptr<unsigned char[]> scratch;  // the inflated bytes are not wanted
    constexpr uInt kScratchSize = 64 * 1024;
    if (!scratch) scratch = std::make_unique<unsigned char[]>(kScratchSize);
    zs.next_in = reinterpret_cast<Bytef*>(stream.data());
    zs.avail_in = uInt(stream.size());
    uint64_t lastBlock = 0;  // bit offset of the header of the block being decoded
    uint64_t end = 0;        // bit offset just past the final block
    for (;;) {
        zs.next_out = scratch.get();
        zs.avail_out = kScratchSize;
        const int result = inflate(&zs, Z_BLOCK);
        if (result != Z_OK) failed();  // the final block ends before the stream end is reported
        if (zs.data_type & kAtBlockBoundary) {
            const uint64_t at = uint64_t(zs.total_in) * 8 - uint64_t(zs.data_type & kUnusedBits);
            if (zs.data_type & kInFinalBlock) {
                end = at;
                break;
            }
            lastBlock = at;
        } else if (zs.avail_in == 0 && zs.avail_out != 0) {
            failed();  // cut short
        }
    }
    // Nothing may follow the final block but the zero bits that fill its last byte.
    if ((end + 7) / 8 != uint64_t(stream.size())) failed();
    auto* bytes = reinterpret_cast<unsigned char*>(stream.data());
    const unsigned char finalFlag = 1u << (lastBlock % 8);
    if (!(bytes[lastBlock / 8] & finalFlag)) failed();
    bytes[lastBlock / 8] &= static_cast<unsigned char>(~finalFlag);
    const int usedBits = int(end % 8);
    if (usedBits != 0) bytes[stream.size() - 1] &= static_cast<unsigned char>((1u << usedBits) - 1);
    // The empty stored block: three header bits of zero (not final, stored), zero bits to the byte's end,
    // then the length 0 and its complement. The header takes a byte of its own when fewer than three bits
    // of the last one are free.
    const int freeBits = (8 - usedBits) % 8;
    if (freeBits < 3) stream.append('\0');
    stream.append("\x00\x00\xff\xff", 4);
}

}  // namespace nuvra::deflatecodec
