#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FileService/Zip/ZipEntryProvider.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

class BackgroundChecksums;

// One large entry deflated in blocks on the shared pool: each block primed with the 32 KiB before it (where
// its engine takes a dictionary) and ended with a sync flush (the last one with the stream end), so the
// blocks together are one valid raw deflate stream, the same bytes whichever way the input arrives. The CRC-32 and
// SHA-256 are taken beside it on a thread of their own. Kept from entry to entry by one writer; used from one thread.
class ParallelBlockDeflater {
public:
    // Entries up to this size are one block; larger ones are cut in blocks of their engine's size.
    static constexpr qsizetype kBlockSize = 512 * 1024;
    static constexpr qsizetype kDictionarySize = 32 * 1024;

    // At most `inFlight` blocks are read or compressed at once.
    explicit ParallelBlockDeflater(size_t inFlight);
    ~ParallelBlockDeflater();
    ParallelBlockDeflater(const ParallelBlockDeflater&) = delete;
    ParallelBlockDeflater& operator=(const ParallelBlockDeflater&) = delete;

    struct Sums {
        uint32_t crc32 = 0;
        QString sha256Hex;
    };
    // Each compressed block goes to `out`, in order. The content must be exactly `declaredSize` bytes,
    // else ArchiveError::zipWriterInvariantFailed. With a block reader the pool's jobs read their own
    // blocks; otherwise the calling thread streams the content into them.
    Sums deflate(const ZipEntryProvider& provider, uint64_t declaredSize, CompressionLevel level, qsizetype chunkSize,
                 const std::function<void(const QByteArray&)>& out);

private:
    Sums readInJobs(const std::shared_ptr<const ZipEntryBlockReader>& reader, uint64_t declaredSize,
                    CompressionLevel level, const std::function<void(const QByteArray&)>& out);
    Sums streamIntoJobs(const ZipEntryProvider& provider, uint64_t declaredSize, CompressionLevel level,
                        qsizetype chunkSize, const std::function<void(const QByteArray&)>& out);

    // A buffer of at least `capacity` bytes that no one else holds, from those handed back, or a new one.
    QByteArray spareBuffer(qsizetype capacity);
    void handBack(QByteArray buffer);

    size_t m_inFlight;
    std::unique_ptr<BackgroundChecksums> m_checksums;
    // Blocks' buffers once handed out, reused once the checksum thread lets go of them: fresh buffers
    // for every block cost a page fault for every 4 KiB read or compressed.
    std::vector<QByteArray> m_spare;
};

}  // namespace nuvra
