#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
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
    // blocks; otherwise the calling thread streams the content into them. An entry enqueued before hands
    // out the blocks its jobs have already made.
    Sums deflate(const ZipEntryProvider& provider, uint64_t declaredSize, CompressionLevel level, qsizetype chunkSize,
                 const std::function<void(const QByteArray&)>& out);

    // Registers an entry that will be deflated later, after those registered before it, so that its
    // blocks are read and compressed while the entries before it are still being handed out: without it
    // the pool would idle at the end of every entry, and an entry of one or two blocks would keep only one
    // or two threads busy. False, and nothing registered, when enough entries wait already.
    bool canEnqueue() const { return m_queue.size() < m_inFlight; }
    bool enqueue(const ZipEntryProvider& provider, std::shared_ptr<const ZipEntryBlockReader> reader,
                 uint64_t declaredSize, CompressionLevel level);

    // Forgets the registered entries (a writer that stops early); their running jobs finish on their own.
    void dropQueued();

private:
    struct Entry;
    static std::unique_ptr<Entry> makeEntry(const ZipEntryProvider& provider,
                                            std::shared_ptr<const ZipEntryBlockReader> reader,
                                            uint64_t declaredSize, CompressionLevel level);
    // Submits blocks while fewer than `inFlight` are out: `current`'s first (always at least one of them),
    // then the registered entries' in order.
    void topUp(Entry* current);
    Sums handOut(Entry& entry, const std::function<void(const QByteArray&)>& out);
    Sums streamIntoJobs(const ZipEntryProvider& provider, uint64_t declaredSize, CompressionLevel level,
                        qsizetype chunkSize, const std::function<void(const QByteArray&)>& out);

    // A buffer of at least `capacity` bytes that no one else holds, from those handed back, or a new one.
    QByteArray spareBuffer(qsizetype capacity);
    void handBack(QByteArray buffer);

    size_t m_inFlight;
    size_t m_running = 0;  // blocks submitted and not yet handed out, over all entries
    std::deque<std::unique_ptr<Entry>> m_queue;  // registered ahead, in writing order
    std::unique_ptr<BackgroundChecksums> m_checksums;
    // Blocks' buffers once handed out, reused once the checksum thread lets go of them: fresh buffers
    // for every block cost a page fault for every 4 KiB read or compressed.
    std::vector<QByteArray> m_spare;
};

}  // namespace nuvra
