// Zip64 archives of our writer as the archive tools see them: over 65,535 entries and over 4 GiB. They
// run in a build without sanitizers (the test command's interop build): gigabytes pass through our
// deflate and reader, which the sanitized build checks on small archives.

#include <gtest/gtest.h>

#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

TEST(ZipInterop, ToolsAcceptZip64ByEntryCount) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("many.zip"));
    QList<StreamingZipEntry> entries;
    const int count = 65537;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(fileEntry(QStringLiteral("d%1/f%2.txt").arg(i % 100).arg(i), QByteArray::number(i)));
    writeArchiveFile(archive, entries);
    expectToolsAccept(archive);
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(archive);
    ASSERT_EQ(index.entries.size(), count);
    EXPECT_EQ(index.entries.last().path, QStringLiteral("d36/f65536.txt"));
    EXPECT_EQ(ArchiveEntryReader::loadEntryData(index.entries.last(), archive, 100), QByteArray("65536"));
}

// Over 4 GiB in one entry: a sparse file, so only the deflate work costs time.
TEST(ZipInterop, SlowToolsAcceptZip64BySize) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    const quint64 size = 4ull * 1024 * 1024 * 1024 + 1024 * 1024 + 3;
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(size)));
        ASSERT_TRUE(f.seek(qint64(size) - 5));
        f.write("tail!");
    }
    const QString archive = dir.filePath(QStringLiteral("big.zip"));
    const QDateTime now = QDateTime::currentDateTime();
    writeArchiveFile(archive, {fileEntry(QStringLiteral("small.txt"), "before"),
                               StreamingZipEntry{QStringLiteral("big.bin"), false, CompressionLevel::fast,
                                                 std::make_shared<FileZipEntryProvider>(source, size, now, now)},
                               fileEntry(QStringLiteral("after.txt"), "after the big one")});
    const QByteArray head = readFile(archive).left(200);
    // The big entry's local header: version 45, sizes 0xFFFFFFFF, the 20-byte zip64 extra field.
    const qsizetype local = head.indexOf("big.bin") - 30;
    ASSERT_GT(local, 0);
    EXPECT_EQ(*uint16LE(head, local + 4), 45);
    EXPECT_EQ(*uint32LE(head, local + 18), 0xFFFFFFFFu);
    EXPECT_EQ(*uint16LE(head, local + 28), 20);
    EXPECT_EQ(*uint64LE(head, local + 30 + 7 + 4), size);

    expectToolsAccept(archive);

    const ZIPArchiveIndex index = ZIPArchiveIndex::load(archive);
    ASSERT_EQ(index.entries.size(), 3);
    const ZIPArchiveEntry& big = index.entries[1];
    EXPECT_EQ(big.uncompressedSize, size);
    quint64 seen = 0;
    QByteArray last;
    FileHandle handle = FileHandle::forReading(archive);
    ZipEntryDataReader::stream(big, handle, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk,
                               [&](QByteArrayView block) {
                                   seen += quint64(block.size());
                                   last = (last + block.toByteArray()).right(5);
                               });
    EXPECT_EQ(seen, size);
    EXPECT_EQ(last, QByteArray("tail!"));
    EXPECT_EQ(ArchiveEntryReader::loadEntryData(index.entries[2], archive, 100), QByteArray("after the big one"));
}

// The thresholds: 0xFFFFFFFE stays 32-bit, 0xFFFFFFFF needs zip64 everywhere.
TEST(ZipInterop, SlowZip64ThresholdOfTheDeclaredSize) {
    class Zeros : public ZipEntryProvider {
    public:
        explicit Zeros(quint64 n) : m_size(n) {}
        quint64 size() const override { return m_size; }
        QDateTime createdAt() const override { return {}; }
        QDateTime modifiedAt() const override { return QDateTime::currentDateTime(); }
        void stream(qsizetype chunk, const ZipChunkBody& body) const override {
            const QByteArray zeros(chunk, '\0');
            for (quint64 left = m_size; left > 0;) {
                const qsizetype n = qsizetype(std::min<quint64>(left, quint64(chunk)));
                body(QByteArrayView(zeros.constData(), n));
                left -= quint64(n);
            }
        }

    private:
        quint64 m_size;
    };
    for (quint64 declared : {0xFFFFFFFEull, 0xFFFFFFFFull}) {
        SCOPED_TRACE(declared);
        const bool zip64 = declared == 0xFFFFFFFFull;
        QByteArray head;
        QByteArray tail;  // everything after the entry's data
        bool inData = false;
        StreamingZIPWriter writer([&](QByteArrayView p) {
            if (head.isEmpty()) {
                head = p.toByteArray();
                inData = true;
            } else if (inData && p.size() == (zip64 ? 24 : 16) && *uint32LE(p, 0) == 0x08074b50u) {
                inData = false;
                tail.append(p);
            } else if (!inData) {
                tail.append(p);
            }
        });
        writer.writeEntry(
            StreamingZipEntry{QStringLiteral("z"), false, CompressionLevel::fast, std::make_shared<Zeros>(declared)});
        writer.finish();
        EXPECT_EQ(*uint16LE(head, 4), zip64 ? 45 : 20);
        EXPECT_EQ(*uint32LE(head, 22), zip64 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(head.size(), 30 + 1 + (zip64 ? 20 : 0));
        const qsizetype central = zip64 ? 24 : 16;
        EXPECT_EQ(*uint32LE(tail, central + 24), zip64 ? 0xFFFFFFFFu : uint32_t(declared));
        EXPECT_EQ(*uint32LE(tail, central + 42), zip64 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(*uint16LE(tail, central + 30), zip64 ? 28 : 0);
        EXPECT_EQ(writer.centralDirectory().at(0).usesZip64, zip64);
        EXPECT_EQ(*uint32LE(tail, tail.size() - 22 - 20), zip64 ? 0x07064b50u : *uint32LE(tail, tail.size() - 42));
    }
}
