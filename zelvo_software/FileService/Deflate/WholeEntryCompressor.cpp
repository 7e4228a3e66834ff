#include "FileService/Deflate/WholeEntryCompressor.h"

#include "Core/CancellationToken.h"
#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Planning/Sha256Hasher.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Per thread, so that thousands of small files do not set the codec and the hash up again each time.
struct ThreadState {
    std::unique_ptr<RawDeflater> deflater;  // null until first used, or after a failed entry
    Sha256Hasher hasher;
};

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

}  // namespace

CompressedEntry WholeEntryCompressor::compress(const ZipEntryProvider& provider, CompressionLevel level,
                                               qsizetype chunkSize) {
    ThreadState& state = threadState();
    if (state.deflater)
        state.deflater->reset(level);
    else
        state.deflater = std::make_unique<RawDeflater>(level);
    RawDeflater& deflater = *state.deflater;
    const uint64_t declared = provider.size();

    CompressedEntry result;
    result.deflated.reserve(qsizetype(declared / 2) + 1024);
    const RawDeflater::Sink out = [&](QByteArrayView produced) { result.deflated.append(produced); };
    try {
        provider.stream(chunkSize, [&](QByteArrayView piece) {
            throwIfCancelled();
            result.size += uint64_t(piece.size());
            // The local header and the directory record carry the declared size.
            if (result.size > declared) throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
            for (qsizetype at = 0; at < piece.size(); at += kDeflateSliceSize) {
                const QByteArrayView slice = piece.sliced(at, std::min(kDeflateSliceSize, piece.size() - at));
                result.crc32 = deflatecodec::crc32(result.crc32, slice);
                state.hasher.update(slice);
                deflater.deflate(slice, RawDeflater::Flush::none, out);
            }
        });
        deflater.deflate({}, RawDeflater::Flush::finish, out);
        if (result.size != declared) throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
    } catch (...) {
        state.deflater.reset();  // a stream left mid-entry is never reused
        try {
            state.hasher.finalize();  // and the hash starts over
        } catch (...) {
        }
        // A file that grew or shrank while it was read is named.
        try {
            throw;
        } catch (const ArchiveError& error) {
            provider.rethrowNamingSource(error);
        }
    }
    result.sha256 = state.hasher.finalizeHex();
    return result;
}

}  // namespace nuvra
