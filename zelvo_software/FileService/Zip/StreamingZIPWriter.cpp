/*
 * Turns entries into a ZIP byte stream handed to a consumer from front to back, never going back
 * to patch a header. For each entry, beginEntry() hands on the local header, the data follows, and
 * endEntry() hands on the data descriptor and keeps a directory record; finish() must come last,
 * as it writes those records. writeEntry() produces one entry's data at its turn, while
 * writeEntries() has small entries compressed and large ones started ahead, yet keeps the output
 * in entry order. Recorded offsets come from m_offset, which hand() advances.
 */
#include "FileService/Zip/StreamingZIPWriter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <thread>

#include "Core/CancellationToken.h"
#include "Core/ComputePool.h"
#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Deflate/ParallelBlockDeflater.h"
#include "FileService/Deflate/WholeEntryCompressor.h"
#include "FileService/Zip/ZIPWriterError.h"
#include "FileService/Zip/ZipFormat.h"
#include "FileService/Zip/ZipRecords.h"
#include "Models/ArchiveError.h"
#include "Models/HexString.h"

namespace nuvra {

using namespace zipformat;

namespace {

// Large entries are deflated in blocks on several threads; entries up to one block take the
// single-stream path.
constexpr qsizetype kParallelBlockSize = ParallelBlockDeflater::kBlockSize;

// Small entries are compressed ahead of the writing, each whole, in runs of neighbours (one pool job a
// run, which keeps the hand-over cost small against the work): at most this many runs, and this many
// bytes, per deflate thread.
constexpr size_t kAheadEntriesPerThread = 2;  // runs
// With 4 deflate threads this allows 8 runs and 8 MiB ahead. The byte limit is tested before a run
// is added, so the last run may pass it.
constexpr uint64_t kAheadBytesPerThread = 2 * 1024 * 1024;
// A run closes at 32 entries or once it holds 1 MiB. The size is tested before an entry joins, so
// a run of 1000 KiB still takes one more small entry.
constexpr size_t kAheadRunEntries = 32;
constexpr uint64_t kAheadRunBytes = 1024 * 1024;

// Deflate threads: the machine's cores, or NUVRA_DEFLATE_THREADS (1 keeps every entry one deflate stream,
// which the benchmarks use for single-threaded figures).
size_t deflateThreads() {
    // Worked out once, at the first call, so a later change of the variable has no effect. A value
    // of 64 gives 16; 0 or text that is not a number falls back to the core count held between 2
    // and 16, so a machine that reports 0 cores gets 2.
    static const size_t threads = [] {
        bool ok = false;
        const int configured = qEnvironmentVariableIntValue("NUVRA_DEFLATE_THREADS", &ok);
        if (ok && configured >= 1) return std::min<size_t>(size_t(configured), 16);
        return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 16);
    }();
    return threads;
}

// UTF-8 sets the high bit in every byte of a non-ASCII character, so testing that bit is enough.
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

}  // namespace

// Deflate and SHA-256 state, kept across entries so that many small files do not pay for setting
// them up again and again.
struct StreamingZIPWriter::Engine {
    struct EvpMdDeleter {
        void operator()(EVP_MD* md) const { EVP_MD_free(md); }
    };
    struct EvpMdCtxDeleter {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };

    std::unique_ptr<RawDeflater> deflater;  // null until the first deflated entry, or after a failed one
    // Fetched once for the writer's life. A failed fetch leaves null here, which startHash()
    // reports when the first entry with content is written.
    std::unique_ptr<EVP_MD, EvpMdDeleter> sha256{EVP_MD_fetch(nullptr, "SHA256", nullptr)};
    std::unique_ptr<EVP_MD_CTX, EvpMdCtxDeleter> hash{EVP_MD_CTX_new()};
    // Large entries, in blocks on the pool.
    std::unique_ptr<ParallelBlockDeflater> blocks;

    ParallelBlockDeflater& blockDeflater() {
        // Twice the threads: the pool is never short of blocks while the oldest one is handed out.
        if (!blocks) blocks = std::make_unique<ParallelBlockDeflater>(2 * deflateThreads());
        return *blocks;
    }

    // The output chunk counts only when the deflater is created; a reset changes the level and
    // keeps the rest.
    RawDeflater& startDeflate(CompressionLevel level, qsizetype outputChunk) {
        if (deflater)
            deflater->reset(level);
        else
            deflater = std::make_unique<RawDeflater>(level, outputChunk);
        return *deflater;
    }

    // Starting again discards whatever the context still holds, such as the hash of an entry that
    // failed midway or one whose digest came from the block deflater.
    void startHash() {
        if (!sha256 || !hash || EVP_DigestInit_ex(hash.get(), sha256.get(), nullptr) != 1)
            throw ArchiveError(ArchiveError::failedSerialization);
    }
    void updateHash(QByteArrayView piece) {
        if (EVP_DigestUpdate(hash.get(), piece.data(), size_t(piece.size())) != 1)
            throw ArchiveError(ArchiveError::failedSerialization);
    }
    QString finishHash() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(hash.get(), digest, &length) != 1) throw ArchiveError(ArchiveError::failedSerialization);
        return hexString(QByteArrayView(reinterpret_cast<const char*>(digest), length));
    }
};

StreamingZIPWriter::StreamingZIPWriter(ZipConsumer consumer, qsizetype chunkSize)
    : m_consumer(std::move(consumer)),
      m_chunkSize(std::max<qsizetype>(chunkSize, 1)),
      m_engine(std::make_unique<Engine>()) {}

StreamingZIPWriter::~StreamingZIPWriter() = default;

// All output must pass through here: header offsets and the directory's position are read from
// m_offset, so bytes given to the consumer directly would shift them. The offset moves only after
// the consumer has returned without throwing.
void StreamingZIPWriter::hand(QByteArrayView piece) {
    m_consumer(piece);
    m_offset += uint64_t(piece.size());
}

// Writes a complete archive, directory included. Callers of writeEntry() or writeEntries() have to
// call finish() themselves.
void StreamingZIPWriter::write(const QList<StreamingZipEntry>& entries) {
    for (const auto& entry : entries) {
        throwIfCancelled();
        writeEntry(entry);
    }
    finish();
}

// Hands on the local header and returns the record that endEntry() completes. The CRC and
// compressed size are not known yet, so the header announces a data descriptor, and the ZIP64
// choice for the header rests on the declared size alone.
ZipCentralDirectoryRecord StreamingZIPWriter::beginEntry(const StreamingZipEntry& entry) {
    throwIfCancelled();
    const QByteArray name = normalizedEntryPath(entry.path, entry.isDirectory).toUtf8();
    const ZipEntryProvider* provider = entry.provider.get();
    const uint64_t declaredSize = provider ? provider->size() : 0;
    const DosDateTime dos = dosDateTime(provider ? provider->modifiedAt() : QDateTime::currentDateTime());
    const bool deflated = !entry.isDirectory && provider;
    const bool zip64Declared = declaredSize > kZip64Threshold;

    ZipCentralDirectoryRecord record;
    record.pathData = name;
    record.compressionMethod = deflated ? kMethodDeflate : kMethodStored;
    // Names are UTF-8; saying so lets other tools show non-ASCII names as they are.
    record.flags = kFlagDataDescriptor | (isAscii(name) ? 0 : kFlagUtf8Name);
    record.uncompressedSize = declaredSize;
    // Taken before hand() below moves m_offset past the header.
    record.localHeaderOffset = m_offset;
    record.dosTime = dos.time;
    record.dosDate = dos.date;
    record.isDirectory = entry.isDirectory;
    hand(ZipRecords::localHeader(record, zip64Declared));
    return record;
}

void StreamingZIPWriter::endEntry(ZipCentralDirectoryRecord record, uint32_t crc, uint64_t compressedSize) {
    const uint64_t declaredSize = record.uncompressedSize;
    const bool zip64Sizes = declaredSize > kZip64Threshold || compressedSize > kZip64Threshold;
    hand(ZipRecords::dataDescriptor(crc, compressedSize, declaredSize, zip64Sizes));

    // A small entry that starts beyond the threshold also needs ZIP64 in the directory, because
    // its header offset no longer fits the 32-bit field.
    record.usesZip64 = zip64Sizes || record.localHeaderOffset > kZip64Threshold;
    record.versionNeeded = record.usesZip64 ? kVersionZip64 : kVersionDefault;
    record.crc32 = crc;
    record.compressedSize = compressedSize;
    m_centralDirectory.push_back(std::move(record));
}

// Writes one entry by one of three routes: stored as it is, deflated in parallel blocks, or
// deflated as a single stream. Returns the SHA-256 of the uncompressed content in hex, or nothing
// for an entry without a provider.
std::optional<QString> StreamingZIPWriter::writeEntry(const StreamingZipEntry& entry) {
    const ZipEntryProvider* provider = entry.provider.get();
    const uint64_t declaredSize = provider ? provider->size() : 0;
    const bool deflated = !entry.isDirectory && provider;
    ZipCentralDirectoryRecord record = beginEntry(entry);

    Engine& engine = *m_engine;
    uint32_t crc = 0;
    std::optional<QString> digest;  // when taken beside the compression
    uint64_t compressedSize = 0;
    uint64_t delivered = 0;
    // A provider must deliver exactly what it declared: the local header and the directory record the
    // declared size, so any other count would leave an archive that no reader accepts.
    auto countDelivered = [&](QByteArrayView piece) {
        // Throws before the surplus is hashed or handed on: with 10 bytes declared, pieces of 6
        // and 6 fail at the second one. A provider that stops at 6 is caught by the equality check
        // after streaming.
        delivered += uint64_t(piece.size());
        if (delivered > declaredSize) throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
    };

    if (provider) {
        try {
            engine.startHash();
            if (!deflated) {
                provider->stream(m_chunkSize, [&](QByteArrayView piece) {
                    countDelivered(piece);
                    crc = deflatecodec::crc32(crc, piece);
                    engine.updateHash(piece);
                    hand(piece);
                    compressedSize += uint64_t(piece.size());
                });
            } else if (declaredSize > uint64_t(kParallelBlockSize) && deflateThreads() > 1) {
                // Pieces for the consumer stay between 64 KiB and 1 MiB whatever the chunk size: 4
                // KiB is raised to 64 KiB, 4 MiB lowered to 1 MiB.
                const qsizetype outputSize = std::clamp<qsizetype>(m_chunkSize, 65536, 1048576);
                ParallelBlockDeflater::Sums sums = engine.blockDeflater().deflate(
                    *provider, declaredSize, entry.compressionLevel, m_chunkSize, [&](const QByteArray& out) {
                        // A block can be larger than one output piece: 2,500,000 bytes at a size
                        // of 1,048,576 go out as two full pieces and one of 402,848.
                        for (qsizetype at = 0; at < out.size(); at += outputSize) {
                            const QByteArrayView piece =
                                QByteArrayView(out).sliced(at, std::min(outputSize, out.size() - at));
                            hand(piece);
                            compressedSize += uint64_t(piece.size());
                        }
                    });
                delivered = declaredSize;  // checked as the blocks were read
                crc = sums.crc32;
                // This route brings its own digest, so finishHash() is not called and the hash
                // started above is dropped by the next startHash().
                digest = std::move(sums.sha256Hex);
            } else {
                const qsizetype outputSize = std::clamp<qsizetype>(m_chunkSize, 65536, 1048576);
                RawDeflater& deflater = engine.startDeflate(entry.compressionLevel, outputSize);
                const RawDeflater::Sink out = [&](QByteArrayView produced) {
                    hand(produced);
                    compressedSize += uint64_t(produced.size());
                };
                try {
                    provider->stream(m_chunkSize, [&](QByteArrayView piece) {
                        throwIfCancelled();
                        countDelivered(piece);
                        for (qsizetype at = 0; at < piece.size(); at += kDeflateSliceSize) {
                            const QByteArrayView slice =
                                piece.sliced(at, std::min(kDeflateSliceSize, piece.size() - at));
                            crc = deflatecodec::crc32(crc, slice);
                            engine.updateHash(slice);
                            deflater.deflate(slice, RawDeflater::Flush::none, out);
                        }
                    });
                    // Flushes what the deflater still holds and ends the stream. An empty entry
                    // delivers no pieces, so its whole deflate stream comes from this call.
                    deflater.deflate({}, RawDeflater::Flush::finish, out);
                } catch (...) {
                    engine.deflater.reset();  // a stream left mid-entry is never reused
                    throw;
                }
            }
            if (delivered != declaredSize) throw ArchiveError(ArchiveError::zipWriterInvariantFailed);
        } catch (const ArchiveError& error) {
            // Only ArchiveError goes to the provider; other exception types leave unchanged.
            provider->rethrowNamingSource(error);
        }
    }

    endEntry(std::move(record), crc, compressedSize);
    if (!provider) return std::nullopt;
    if (digest) return digest;
    return engine.finishHash();
}

// Writes the entries in list order, calling `before` and `written` around each one, but leaves the
// directory to finish(). With one deflate thread nothing is queued, and each entry goes through
// writeEntry() at its turn.
void StreamingZIPWriter::writeEntries(const std::vector<StreamingZipEntry>& entries,
                                      const std::function<void(size_t)>& before,
                                      const std::function<void(size_t, const std::optional<QString>&)>& written) {
    const bool ahead = deflateThreads() > 1;
    const size_t maximumAhead = deflateThreads() * kAheadEntriesPerThread;
    const uint64_t maximumAheadBytes = uint64_t(deflateThreads()) * kAheadBytesPerThread;
    const qsizetype outputSize = std::clamp<qsizetype>(m_chunkSize, 65536, 1048576);
    // Splits at the same size as writeEntry(), with an entry of exactly one block still small.
    // Folders and entries without a provider are neither small nor large and are left to
    // writeEntry().
    const auto isSmall = [](const StreamingZipEntry& entry) {
        return !entry.isDirectory && entry.provider && entry.provider->size() <= uint64_t(kParallelBlockSize);
    };
    const auto isLarge = [](const StreamingZipEntry& entry) {
        return !entry.isDirectory && entry.provider && entry.provider->size() > uint64_t(kParallelBlockSize);
    };
    // A large entry's blocks start as soon as it is registered. One whose file cannot be opened now is left
    // to its own turn, which reports it.
    ParallelBlockDeflater& blocks = m_engine->blockDeflater();
    const auto enqueueBlocks = [&](const StreamingZipEntry& entry) {
        std::shared_ptr<const ZipEntryBlockReader> reader;
        try {
            reader = entry.provider->openBlockReader();
        } catch (const ArchiveError&) {
            return;
        }
        // The same provider is passed to deflate() when writeEntry() reaches this entry.
        blocks.enqueue(*entry.provider, std::move(reader), entry.provider->size(), entry.compressionLevel);
    };
    // A run of neighbouring small entries, compressed by one job.
    struct Ahead {
        // Covers entries[first] up to, but not including, entries[first + count].
        size_t first;
        size_t count;
        uint64_t bytes;
        std::future<std::vector<CompressedEntry>> result;
        std::vector<CompressedEntry> done;  // once taken from `result`
    };
    std::deque<Ahead> pending;
    uint64_t pendingBytes = 0;
    size_t next = 0;
    // Jobs still queued when this call leaves early skip their work, and large entries read ahead are
    // forgotten.
    const auto abandoned = std::make_shared<std::atomic<bool>>(false);
    // Declared after `pending`, so it is destroyed first: the flag is already set when the futures
    // go away. It runs on normal return as well as on an exception.
    struct Abandon {
        std::shared_ptr<std::atomic<bool>> flag;
        ParallelBlockDeflater& blocks;
        ~Abandon() {
            flag->store(true);
            blocks.dropQueued();
        }
    } abandonOnExit{abandoned, blocks};
    const CancellationToken token = CancellationToken::current();
    const auto submit = [&](size_t first, size_t count, uint64_t bytes) {
        // The job gets its own shared pointers instead of references into `entries`, so it can
        // outlast this call.
        std::vector<std::pair<std::shared_ptr<const ZipEntryProvider>, CompressionLevel>> providers;
        for (size_t k = first; k < first + count; ++k)
            providers.emplace_back(entries[k].provider, entries[k].compressionLevel);
        pending.push_back(Ahead{
            first,
            count,
            bytes,
            ComputePool::shared().submit([providers = std::move(providers), chunk = m_chunkSize, token, abandoned] {
                // Puts the caller's cancellation token in force on the pool thread, where the
                // caller's own scope does not apply.
                const CancellationScope scope(token);
                std::vector<CompressedEntry> results;
                results.reserve(providers.size());
                for (const auto& [provider, level] : providers) {
                    // Tested between entries, so a job already at work finishes its current entry
                    // and skips the rest of the run.
                    if (abandoned->load()) throw TaskCancelled{};
                    results.push_back(WholeEntryCompressor::compress(*provider, level, chunk));
                }
                return results;
            }),
            {}});
        pendingBytes += bytes;
    };

    for (size_t i = 0; i < entries.size(); ++i) {
        throwIfCancelled();
        // Refill the look-ahead with runs of small entries (a large one or a folder ends a run).
        next = std::max(next, i);
        // `next` is the first entry not yet looked at; the max above moves it past entries already
        // written when the look-ahead had stalled.
        while (ahead && next < entries.size() && pending.size() < maximumAhead && pendingBytes < maximumAheadBytes) {
            if (!isSmall(entries[next])) {
                if (isLarge(entries[next])) {
                    // `next` stays on this large entry, so it is tried again at the next turn, and
                    // small entries behind it wait too.
                    if (!blocks.canEnqueue()) break;
                    enqueueBlocks(entries[next]);
                }
                // Large entries and folders join no run; they reach writeEntry() at their turn.
                ++next;
                continue;
            }
            const size_t first = next;
            uint64_t bytes = 0;
            while (next < entries.size() && isSmall(entries[next]) && next - first < kAheadRunEntries &&
                   bytes < kAheadRunBytes) {
                bytes += entries[next].provider->size();
                ++next;
            }
            submit(first, next - first, bytes);
        }
        // Called after the refill, so jobs may already be reading this entry and later ones by
        // now.
        if (before) before(i);
        const StreamingZipEntry& entry = entries[i];
        std::optional<QString> digest;
        // Runs are queued in entry order, so only the front one can hold entry i. Entries outside
        // it lie between runs or were never queued.
        if (!pending.empty() && pending.front().first <= i && i < pending.front().first + pending.front().count) {
            Ahead& run = pending.front();
            ZipCentralDirectoryRecord record = beginEntry(entry);
            // get() waits for the job and can be called only once, so the results are kept for the
            // rest of the run. If the job failed on any of its entries, its exception comes out
            // here, at the first entry of the run.
            if (run.done.empty()) run.done = run.result.get();
            const CompressedEntry& compressed = run.done[i - run.first];
            const QByteArray& data = compressed.deflated;
            for (qsizetype at = 0; at < data.size(); at += outputSize)
                hand(QByteArrayView(data).sliced(at, std::min(outputSize, data.size() - at)));
            endEntry(std::move(record), compressed.crc32, uint64_t(data.size()));
            digest = compressed.sha256;
            // A run with first 3 and count 4 covers entries 3 to 6, so it is released after entry
            // 6, which makes room for another run at the next refill.
            if (i + 1 == run.first + run.count) {
                pendingBytes -= run.bytes;
                pending.pop_front();
            }
        } else {
            digest = writeEntry(entry);
        }
        if (written) written(i, digest);
    }
}

// Writes the central directory from the kept records, then the end records. The start is noted
// before the first header is handed on, so the size is simply how far m_offset has moved since.
void StreamingZIPWriter::finish() {
    const uint64_t directoryStart = m_offset;
    bool anyZip64 = false;
    QByteArray header;
    for (const auto& record : m_centralDirectory) {
        anyZip64 = anyZip64 || record.usesZip64;
        header.clear();
        ZipRecords::appendCentralHeader(header, record);
        hand(header);
    }
    const uint64_t directorySize = m_offset - directoryStart;
    const uint64_t count = m_centralDirectory.size();
    if (ZipRecords::needsZip64End(count, directorySize, directoryStart, anyZip64)) {
        // The locator has to point at the ZIP64 end record, so its position is saved before that
        // record is handed on. The order is fixed by the format: ZIP64 end record, locator, then
        // the ordinary end record.
        const uint64_t zip64EndOffset = m_offset;
        hand(ZipRecords::zip64EndRecord(count, directorySize, directoryStart));
        hand(ZipRecords::zip64Locator(zip64EndOffset));
    }
    hand(ZipRecords::endRecord(count, directorySize, directoryStart));
}

}  // namespace nuvra
