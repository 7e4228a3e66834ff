#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FileService/Deflate/DeflateEngine.h"
#include "Models/ArchiveError.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

QByteArray compressibleContent(qsizetype size, int seed) {
    QByteArray content(size, Qt::Uninitialized);
    uint32_t state = uint32_t(seed);
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        content[i] = char((i % 89 < 50) ? 'a' + (i / 3000 + seed) % 26 : (state >> 24));
    }
    return content;
}

StreamingZipEntry largeEntry(int index, qsizetype size, std::optional<quint64> changedFrom = std::nullopt) {
    // Reads that start at or after `changedFrom` see other bytes: a file rewritten under the reads.
    std::function<bool(quint64)> changed;
    if (changedFrom) changed = [from = *changedFrom](quint64 at) { return at >= from; };
    return StreamingZipEntry{QStringLiteral("büyük/%1.bin").arg(index), false, CompressionLevel::fast,
                             std::make_shared<BlockReadableProvider>(compressibleContent(size, index), changed)};
}

bool becomesTrue(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// Large entries of one or a few blocks, between small ones: each is read and compressed while the entries
// before it are still being written, and the archive is byte for byte the one written entry by entry.
TEST(StreamingZIPWriterReadAhead, LargeEntriesAreCompressedWhileTheOnesBeforeThemAreWritten) {
    const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(CompressionLevel::fast));
    std::vector<StreamingZipEntry> entries;
    const qsizetype sizes[] = {block - 1000, block + 1, 600 * 1024, 3 * block, block, 2 * block + 7};
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        entries.push_back(largeEntry(i, sizes[i]));
        entries.push_back(fileEntry(QStringLiteral("küçük/%1.txt").arg(i), QByteArray("küçük ").repeated(i + 1)));
    }
    const auto probe = [&](size_t i) { return static_cast<const BlockReadableProvider*>(entries[i].provider.get()); };

    QByteArray zip;
    bool laterEntryReadBeforeTheFirstWasWritten = false;
    StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); });
    writer.writeEntries(
        entries,
        [&](size_t i) {
            // Before the first entry goes out, the third large one is already being read.
            if (i == 0) laterEntryReadBeforeTheFirstWasWritten = becomesTrue([&] { return probe(4)->wasRead(); });
        },
        {});
    writer.finish();
    EXPECT_TRUE(laterEntryReadBeforeTheFirstWasWritten);

    const QByteArray oneByOne = [&] {
        QByteArray serial;
        StreamingZIPWriter each([&](QByteArrayView p) { serial.append(p); });
        for (const auto& entry : entries) each.writeEntry(entry);
        each.finish();
        return serial;
    }();
    EXPECT_TRUE(zip == oneByOne);
}

// A large entry whose file changed while it was read ahead fails at its own turn, with the entries before
// it out whole.
TEST(StreamingZIPWriterReadAhead, AChangedFileReadAheadFailsAtItsOwnEntry) {
    const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(CompressionLevel::fast));
    std::vector<StreamingZipEntry> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back(largeEntry(i, block + 100, i == 3 ? std::optional<quint64>(block - 32 * 1024) : std::nullopt));
    StreamingZIPWriter writer([](QByteArrayView) {});
    size_t written = 0;
    try {
        writer.writeEntries(entries, {}, [&](size_t, const std::optional<QString>&) { ++written; });
        ADD_FAILURE() << "accepted";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::zipWriterInvariantFailed);
    }
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(writer.centralDirectory().size(), 3u);
}
