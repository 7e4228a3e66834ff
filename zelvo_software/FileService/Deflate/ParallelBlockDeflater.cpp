#include "FileService/Deflate/ParallelBlockDeflater.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <utility>

#include "Core/CancellationToken.h"
#include "Core/ComputePool.h"
#include "FileService/Planning/BackgroundChecksums.h"
#include "FileService/Deflate/DeflateCodec.h"
#include "FileService/Deflate/DeflateEngine.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

ArchiveError changedSinceDeclared() { return ArchiveError(ArchiveError::zipWriterInvariantFailed); }

QByteArray deflateBlock(CompressionLevel level, QByteArrayView dictionary, QByteArrayView input, bool last,
                        QByteArray out = QByteArray()) {
    // One codec per pool thread, set up again for each block rather than made anew.
    thread_local std::unique_ptr<RawDeflater> deflater;
    if (deflater)
        deflater->reset(level);
    else
        deflater = std::make_unique<RawDeflater>(level);
    out.resize(0);  // keeps a reused buffer's capacity
    out.reserve(input.size() / 2 + 1024);
    try {
        deflater->setDictionary(dictionary);
        deflater->deflate(input, last ? RawDeflater::Flush::finish : RawDeflater::Flush::sync,
                          [&](QByteArrayView piece) { out.append(piece); });
    } catch (...) {
        deflater.reset();  // a stream left mid-block is never reused
        throw;
    }
    return out;
}

}  // namespace

// An entry whose blocks the pool's jobs read themselves.
struct ParallelBlockDeflater::Entry {
    // A block as its job read it: the bytes before it that prime the compressor, then the block itself.
    struct ReadBlock {
        QByteArray bytes;
        qsizetype dictionaryLength = 0;
        QByteArray deflated;
    };

    const ZipEntryProvider* provider = nullptr;
    std::shared_ptr<const ZipEntryBlockReader> reader;
    uint64_t size = 0;
    CompressionLevel level = CompressionLevel::normal;
    qsizetype blockSize = 0;
    uint64_t blocks = 0;
    uint64_t submitted = 0;
    std::deque<std::future<ReadBlock>> jobs;  // submitted, in block order
};

ParallelBlockDeflater::ParallelBlockDeflater(size_t inFlight)
    : m_inFlight(std::max<size_t>(inFlight, 1)), m_checksums(std::make_unique<BackgroundChecksums>(2 * m_inFlight)) {}

ParallelBlockDeflater::~ParallelBlockDeflater() = default;

QByteArray ParallelBlockDeflater::spareBuffer(qsizetype capacity) {
    for (auto it = m_spare.rbegin(); it != m_spare.rend(); ++it) {
        if (!it->isDetached() || it->capacity() < capacity) continue;
        QByteArray buffer = std::move(*it);
        m_spare.erase(std::next(it).base());
        return buffer;
    }
    QByteArray buffer;
    buffer.reserve(capacity);
    return buffer;
}

void ParallelBlockDeflater::handBack(QByteArray buffer) {
    // Enough for every block in flight, those the checksum thread holds and their compressed output.
    if (!buffer.isNull() && m_spare.size() < 6 * m_inFlight) m_spare.push_back(std::move(buffer));
}

std::unique_ptr<ParallelBlockDeflater::Entry> ParallelBlockDeflater::makeEntry(
    const ZipEntryProvider& provider, std::shared_ptr<const ZipEntryBlockReader> reader, uint64_t declaredSize,
    CompressionLevel level) {
    auto entry = std::make_unique<Entry>();
    entry->provider = &provider;
    entry->reader = std::move(reader);
    entry->size = declaredSize;
    entry->level = level;
    entry->blockSize = deflatecodec::blockSize(deflatecodec::engineFor(level));
    entry->blocks =
        std::max<uint64_t>((declaredSize + uint64_t(entry->blockSize) - 1) / uint64_t(entry->blockSize), 1);
    return entry;
}

bool ParallelBlockDeflater::enqueue(const ZipEntryProvider& provider, std::shared_ptr<const ZipEntryBlockReader> reader,
                                    uint64_t declaredSize, CompressionLevel level) {
    if (!reader || !canEnqueue()) return false;
    m_queue.push_back(makeEntry(provider, std::move(reader), declaredSize, level));
    topUp(nullptr);
    return true;
}

ParallelBlockDeflater::Sums ParallelBlockDeflater::deflate(const ZipEntryProvider& provider, uint64_t declaredSize,
                                                           CompressionLevel level, qsizetype chunkSize,
                                                           const std::function<void(const QByteArray&)>& out) {
    m_checksums->start();
    try {
        if (!m_queue.empty() && m_queue.front()->provider == &provider && m_queue.front()->size == declaredSize &&
            m_queue.front()->level == level) {
            Sums sums = handOut(*m_queue.front(), out);
            m_queue.pop_front();
            topUp(nullptr);
            return sums;
        }
        if (std::shared_ptr<const ZipEntryBlockReader> reader = provider.openBlockReader()) {
            const std::unique_ptr<Entry> entry = makeEntry(provider, std::move(reader), declaredSize, level);
            Sums sums = handOut(*entry, out);
            topUp(nullptr);
            return sums;
        }
        return streamIntoJobs(provider, declaredSize, level, chunkSize, out);
    } catch (...) {
        dropQueued();  // what was read ahead goes with the failed entry
        throw;
    }
}

void ParallelBlockDeflater::dropQueued() {
    // The jobs still running own their buffers.
    m_queue.clear();
    m_running = 0;
}

void ParallelBlockDeflater::topUp(Entry* current) {
    const auto submitNext = [this](Entry& entry) {
        throwIfCancelled();
        const uint64_t index = entry.submitted++;
        const uint64_t at = index * uint64_t(entry.blockSize);
        const qsizetype length = qsizetype(std::min<uint64_t>(uint64_t(entry.blockSize), entry.size - at));
        const qsizetype dictionaryLength = qsizetype(std::min<uint64_t>(at, uint64_t(kDictionarySize)));
        const bool last = index + 1 == entry.blocks;
        // On the process's shared pool: the workers together never deflate on more threads than cores.
        // The last block asks for one byte more: getting it means the file has grown.
        const qsizetype wanted = dictionaryLength + length + (last ? 1 : 0);
        QByteArray input = spareBuffer(kDictionarySize + entry.blockSize + 1);
        QByteArray output = spareBuffer(entry.blockSize / 2 + 1024);
        entry.jobs.push_back(ComputePool::shared().submit(
            [reader = entry.reader, level = entry.level, at, length, dictionaryLength, last, wanted,
             input = std::move(input), output = std::move(output)]() mutable {
                Entry::ReadBlock block;
                block.dictionaryLength = dictionaryLength;
                block.bytes = std::move(input);
                block.bytes.resize(wanted);
                if (reader->readAt(at - uint64_t(dictionaryLength), block.bytes.data(), wanted) !=
                    dictionaryLength + length)
                    throw changedSinceDeclared();
                block.bytes.truncate(dictionaryLength + length);
                const QByteArrayView bytes(block.bytes);
                block.deflated = deflateBlock(level, bytes.first(dictionaryLength), bytes.sliced(dictionaryLength),
                                              last, std::move(output));
                return block;
            }));
        ++m_running;
    };
    if (current)
        while (current->submitted < current->blocks && (current->jobs.empty() || m_running < m_inFlight))
            submitNext(*current);
    for (const std::unique_ptr<Entry>& entry : m_queue) {
        while (entry->submitted < entry->blocks && m_running < m_inFlight) submitNext(*entry);
        if (m_running >= m_inFlight) break;
    }
}

ParallelBlockDeflater::Sums ParallelBlockDeflater::handOut(Entry& entry,
                                                           const std::function<void(const QByteArray&)>& out) {
    QByteArray previous;  // the block handed out last, whose end the next one was primed with
    for (uint64_t index = 0; index < entry.blocks; ++index) {
        topUp(&entry);
        Entry::ReadBlock block = entry.jobs.front().get();
        entry.jobs.pop_front();
        --m_running;
        // Each job read its priming bytes itself: they must be the end of the block before, as read by its
        // own job, or the file changed under the reads and the stream would not decode to what was summed.
        if (block.dictionaryLength != 0 &&
            std::memcmp(block.bytes.constData(), previous.constData() + previous.size() - block.dictionaryLength,
                        size_t(block.dictionaryLength)) != 0)
            throw changedSinceDeclared();
        m_checksums->add(block.bytes, block.dictionaryLength);
        out(block.deflated);
        handBack(std::move(block.deflated));
        handBack(std::exchange(previous, std::move(block.bytes)));
    }
    entry.reader->requireUnchanged();
    BackgroundChecksums::Sums sums = m_checksums->finish();
    return Sums{sums.crc32, std::move(sums.sha256Hex)};
}

ParallelBlockDeflater::Sums ParallelBlockDeflater::streamIntoJobs(const ZipEntryProvider& provider,
                                                                  uint64_t declaredSize, CompressionLevel level,
                                                                  qsizetype chunkSize,
                                                                  const std::function<void(const QByteArray&)>& out) {
    const qsizetype blockSize = deflatecodec::blockSize(deflatecodec::engineFor(level));
    std::deque<std::future<QByteArray>> jobs;
    QByteArray block;
    QByteArray dictionary;
    uint64_t delivered = 0;
    auto handOldest = [&] {
        const QByteArray deflated = jobs.front().get();
        jobs.pop_front();
        out(deflated);
    };
    auto submit = [&](bool last) {
        m_checksums->add(block);
        QByteArray nextDictionary = block.right(kDictionarySize);
        jobs.push_back(ComputePool::shared().submit([level, dictionary, input = std::move(block), last] {
            return deflateBlock(level, dictionary, input, last);
        }));
        dictionary = std::move(nextDictionary);
        block = QByteArray();
        while (jobs.size() >= m_inFlight) handOldest();
    };
    provider.stream(chunkSize, [&](QByteArrayView piece) {
        throwIfCancelled();
        // The local header and the directory record carry the declared size: any other count would leave
        // an archive that no reader accepts.
        delivered += uint64_t(piece.size());
        if (delivered > declaredSize) throw changedSinceDeclared();
        while (!piece.isEmpty()) {
            // A full block goes out only once more input shows that it is not the last one.
            if (block.size() == blockSize) submit(false);
            if (block.isEmpty()) block.reserve(blockSize);
            const qsizetype take = std::min(piece.size(), blockSize - block.size());
            block.append(piece.first(take));
            piece = piece.sliced(take);
        }
    });
    if (delivered != declaredSize) throw changedSinceDeclared();
    submit(true);
    while (!jobs.empty()) handOldest();
    BackgroundChecksums::Sums sums = m_checksums->finish();
    return Sums{sums.crc32, std::move(sums.sha256Hex)};
}

}  // namespace nuvra
