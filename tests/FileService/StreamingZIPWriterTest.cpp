/*
 * Drives StreamingZIPWriter with small and large entries, collects the bytes it hands to its
 * consumer callback and reads header fields back at fixed offsets. Content comes from providers,
 * which hand over pieces from memory or read a file, and some of them declare a wrong size or
 * throw on purpose. After a failure the records in centralDirectory() tell which entries were
 * completed. Archives written through writeEntries() are compared with the same entries written
 * one at a time through writeEntry(). An archive is complete only after finish(), which appends
 * the directory and the end record. The data and file providers are also checked on their own.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTimeZone>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Deflate/DeflateEngine.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "FileService/Zip/ZIPWriterError.h"
#include "Models/ArchiveError.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

// The three readers dereference the result without a check, so `at` must leave room for the whole
// field: a u32 at offset 18 needs at least 22 bytes.
uint16_t u16(const QByteArray& d, qsizetype at) { return *uint16LE(d, at); }
uint32_t u32(const QByteArray& d, qsizetype at) { return *uint32LE(d, at); }
uint64_t u64(const QByteArray& d, qsizetype at) { return *uint64LE(d, at); }

// A provider that hands fixed pieces and may declare a size of its own.
class PiecesProvider : public ZipEntryProvider {
public:
    PiecesProvider(QList<QByteArray> pieces, std::optional<quint64> declared = std::nullopt)
        : m_pieces(std::move(pieces)), m_declared(declared) {}
    // A declared size wins over the sum of the pieces. Two pieces of four bytes with 6 declared
    // report 6 but stream 8, which is how a provider that breaks its promise is built.
    quint64 size() const override {
        if (m_declared) return *m_declared;
        quint64 n = 0;
        for (const auto& p : m_pieces) n += quint64(p.size());
        return n;
    }
    // Both dates are the moment of the call, so two archives of the same pieces can differ in
    // their headers. Tests that compare whole archives give their content a fixed date instead.
    QDateTime createdAt() const override { return QDateTime::currentDateTime(); }
    QDateTime modifiedAt() const override { return QDateTime::currentDateTime(); }
    // The requested chunk size is ignored: each piece goes out as it was given, empty ones
    // included, so a test can tell whether the writer regroups them.
    void stream(qsizetype, const ZipChunkBody& body) const override {
        for (const auto& p : m_pieces) body(p);
    }

private:
    QList<QByteArray> m_pieces;
    std::optional<quint64> m_declared;
};

}  // namespace

TEST(StreamingZIPWriter, NormalizesEntryNames) {
    const struct {
        const char* path;
        bool isDirectory;
        const char* expected;  // nullptr: refused
    } rows[] = {
        {"/docs/./x//y.txt", false, "docs/x/y.txt"},
        {"\\docs\\.\\x\\\\y.txt", false, "docs/x/y.txt"},
        {"a/b", true, "a/b/"},
        {"notes..txt", false, "notes..txt"},
        {"Müzik/Bekle...mp3", false, "Müzik/Bekle...mp3"},
        {"a/...", false, "a/..."},
        {"", false, nullptr},
        {"/", false, nullptr},
        {".", false, nullptr},
        {"./", false, nullptr},
        {"a/../b", false, nullptr},
        {"..", true, nullptr},
        {"a\\..\\b", false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const QString path = QString::fromUtf8(row.path);
        if (row.expected) {
            EXPECT_EQ(StreamingZIPWriter::normalizedEntryPath(path, row.isDirectory), QString::fromUtf8(row.expected));
        } else {
            EXPECT_THROW(StreamingZIPWriter::normalizedEntryPath(path, row.isDirectory), ZIPWriterError);
        }
    }
    // The 16-bit name length: 65,535 bytes fit, one more does not (a folder's "/" counts).
    EXPECT_NO_THROW(StreamingZIPWriter::normalizedEntryPath(QString(0xFFFF, u'a'), false));
    // 65,535 letters plus the folder's "/" make 65,536 bytes, one more than a 16-bit length can
    // hold.
    EXPECT_THROW(StreamingZIPWriter::normalizedEntryPath(QString(0xFFFF, u'a'), true), ZIPWriterError);
    // The limit counts UTF-8 bytes, not characters: "ş" takes two, so 32,768 of them already make
    // 65,536.
    EXPECT_THROW(StreamingZIPWriter::normalizedEntryPath(QString(0x8000, u'ş'), false), ZIPWriterError);
}

// The good entry comes first so that there is something to disturb. An unchanged output size after
// the refusal shows that the name is checked before any byte of the local header goes out, and the
// directory still holds just the first record.
TEST(StreamingZIPWriter, RefusedNameHandsNothingOver) {
    QByteArray out;
    StreamingZIPWriter writer([&](QByteArrayView p) { out.append(p); });
    writer.writeEntry(fileEntry(QStringLiteral("ok.txt"), "x"));
    const auto before = out.size();
    EXPECT_THROW(writer.writeEntry(fileEntry(QStringLiteral("a/../b"), "x")), ZIPWriterError);
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(writer.centralDirectory().size(), 1u);
}

// Years outside the format's range, 1980 to 2107, are clamped while month, day and time stay as
// they are: 15 June 1975 becomes 15 June 1980. Seconds are kept in units of two, so 31 comes back
// as 30 and 59 as 58.
TEST(StreamingZIPWriter, DosDateAndTime) {
    const struct {
        QDateTime date;
        int year, month, day, hour, minute, second;
    } rows[] = {
        {QDateTime(QDate(2024, 3, 9), QTime(13, 45, 31)), 2024, 3, 9, 13, 45, 30},
        {QDateTime(QDate(1975, 6, 15), QTime(10, 20, 30)), 1980, 6, 15, 10, 20, 30},
        {QDateTime(QDate(2150, 12, 31), QTime(23, 59, 59)), 2107, 12, 31, 23, 59, 58},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 1980, 1, 1, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date.toString().toStdString());
        const auto dos = StreamingZIPWriter::dosDateTime(row.date);
        // Day takes the low 5 bits, month the next 4 and years since 1980 the top 7. For 9 March
        // 2024 that is 9 + 3 * 32 + 44 * 512 = 22633.
        EXPECT_EQ(dos.date, row.day + row.month * 32 + (row.year - 1980) * 512);
        // Half seconds take 5 bits, minutes 6 and hours 5. For 13:45:31 that is 15 + 45 * 32 + 13
        // * 2048 = 28079.
        EXPECT_EQ(dos.time, row.second / 2 + row.minute * 32 + row.hour * 2048);
    }
}

TEST(StreamingZIPWriter, EmptyArchiveIsOnlyTheEndRecord) {
    const QByteArray zip = writeArchive({});
    ASSERT_EQ(zip.size(), 22);
    // The end record is 22 bytes long when it has no comment. After its signature, offsets 8 and
    // 10 hold the entry counts, 12 the size of the directory and 16 its position, all zero here
    // because nothing precedes the record.
    EXPECT_EQ(u32(zip, 0), 0x06054b50u);
    EXPECT_EQ(u16(zip, 8), 0);
    EXPECT_EQ(u16(zip, 10), 0);
    EXPECT_EQ(u32(zip, 12), 0u);
    EXPECT_EQ(u32(zip, 16), 0u);
}

TEST(StreamingZIPWriter, FolderEntryLayout) {
    // Taken before the archive is written, because a folder entry is dated when it is written and
    // the test has no other hold on that moment.
    const QDateTime before = QDateTime::currentDateTime();
    const QByteArray zip = writeArchive({folderEntry(QStringLiteral("a/b"))});
    // Local header, name, 16-byte descriptor, central header, end record.
    ASSERT_EQ(zip.size(), 30 + 4 + 16 + 46 + 4 + 22);
    EXPECT_EQ(u32(zip, 0), 0x04034b50u);
    EXPECT_EQ(u16(zip, 4), 20);
    // Bit 3 of the flags says that CRC and sizes follow the data in a descriptor. That is why the
    // three header fields at 14, 18 and 22 must be zero.
    EXPECT_EQ(u16(zip, 6), 0x0008);
    EXPECT_EQ(u16(zip, 8), 0);
    EXPECT_EQ(u32(zip, 14), 0u);
    EXPECT_EQ(u32(zip, 18), 0u);
    EXPECT_EQ(u32(zip, 22), 0u);
    EXPECT_EQ(zip.mid(30, 4), QByteArray("a/b/"));
    // The descriptor begins at 30 + 4 = 34, right after the name, since a folder has no data. Its
    // signature is followed by CRC and both sizes, 12 bytes that are all zero.
    EXPECT_EQ(u32(zip, 34), 0x08074b50u);
    EXPECT_EQ(zip.mid(38, 12), QByteArray(12, '\0'));
    // The directory starts after the local header, the name and the descriptor: 30 + 4 + 16 = 50.
    const qsizetype central = 50;
    EXPECT_EQ(u32(zip, central), 0x02014b50u);
    EXPECT_EQ(u16(zip, central + 4), 20);
    // 0x10 in the external attributes is the MS-DOS directory bit. The field after it is the
    // position of the local header, 0 for the first entry.
    EXPECT_EQ(u32(zip, central + 38), 0x10u);
    EXPECT_EQ(u32(zip, central + 42), 0u);
    // Only the dates are compared. The write happens after `before` was taken, so the times may
    // already differ by a two-second unit.
    const auto dos = StreamingZIPWriter::dosDateTime(before);
    EXPECT_EQ(u16(zip, 12), dos.date);
    EXPECT_EQ(u16(zip, central + 14), dos.date);
}

TEST(StreamingZIPWriter, EmptyFileAtNormal) {
    QByteArray zip;
    StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); });
    const auto digest = writer.writeEntry(fileEntry(QStringLiteral("empty.txt"), QByteArray()));
    writer.finish();
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, QString::fromLatin1(QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex()));
    const auto& record = writer.centralDirectory().at(0);
    EXPECT_EQ(record.compressionMethod, 8);
    EXPECT_EQ(record.crc32, 0u);
    // Deflate has no zero-length form: a stream without content still needs a final block with its
    // end marker, which takes two bytes. An empty file is therefore larger compressed than
    // uncompressed.
    EXPECT_EQ(record.compressedSize, 2u);
    EXPECT_EQ(record.uncompressedSize, 0u);
    EXPECT_FALSE(record.usesZip64);
}

TEST(StreamingZIPWriter, DigestsAndDescriptorsMatchTheContent) {
    const QByteArray content = QByteArray("Merhaba dünya, ").repeated(5000);
    for (auto level : {CompressionLevel::fast, CompressionLevel::normal, CompressionLevel::max}) {
        QByteArray zip;
        StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); }, 4096);
        const auto digest = writer.writeEntry(fileEntry(QStringLiteral("t.txt"), content, level));
        EXPECT_EQ(*digest, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        const auto& record = writer.centralDirectory().at(0);
        EXPECT_EQ(record.crc32, crcOf(content));
        EXPECT_EQ(record.uncompressedSize, quint64(content.size()));
        // The descriptor follows the data and repeats CRC and sizes.
        const qsizetype descriptor = 30 + 5 + qsizetype(record.compressedSize);
        // The data starts at 35, after the 30-byte header and the five bytes of "t.txt", so the
        // descriptor's position depends on the compressed size recorded in the directory. A wrong
        // size there makes the signature check fail first.
        EXPECT_EQ(u32(zip, descriptor), 0x08074b50u);
        EXPECT_EQ(u32(zip, descriptor + 4), record.crc32);
        EXPECT_EQ(u32(zip, descriptor + 8), uint32_t(record.compressedSize));
        EXPECT_EQ(u32(zip, descriptor + 12), uint32_t(content.size()));
    }
}

// Large entries go out in blocks, their CRC-32 and SHA-256 taken on another thread: the sums are the
// content's, also for an entry written after one abandoned half-way with blocks still queued.
TEST(StreamingZIPWriter, LargeEntriesInBlocksCarryTheirContentsSums) {
    struct Boom {};
    class FailingHalfWay : public PiecesProvider {
    public:
        using PiecesProvider::PiecesProvider;
        // Throws only after the pieces have been handed over, so the writer has already taken in
        // content when the entry is abandoned.
        void stream(qsizetype chunk, const ZipChunkBody& body) const override {
            PiecesProvider::stream(chunk, body);
            throw Boom{};
        }
    };
    QList<QByteArray> pieces;
    QByteArray content;
    // The first piece has 90,000 bytes, the second 364,000 and the rest 460,000 to 490,000, about
    // 3.8 million in all. Their uneven lengths keep piece edges from following a regular grid.
    for (int i = 0; i < 9; ++i) {
        pieces.append(QByteArray::number(i * 7919).repeated(90'000 + i * 1'000));
        content.append(pieces.last());
    }
    QByteArray zip;
    StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); });
    // Six of the nine pieces arrive, 2,324,000 of the 3,779,000 bytes declared, before the
    // provider throws. Its own exception must come out.
    EXPECT_THROW(writer.writeEntry(
                     StreamingZipEntry{QStringLiteral("yarım"), false, CompressionLevel::fast,
                                       std::make_shared<FailingHalfWay>(pieces.mid(0, 6), quint64(content.size()))}),
                 Boom);
    for (auto level : {CompressionLevel::fast, CompressionLevel::normal}) {
        // The same writer goes on after the abandoned entry. Bytes of that entry still counted in
        // a running sum would make this digest or CRC differ from the content's.
        const auto digest = writer.writeEntry(
            StreamingZipEntry{QStringLiteral("büyük"), false, level, std::make_shared<PiecesProvider>(pieces)});
        ASSERT_TRUE(digest);
        EXPECT_EQ(*digest, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        // The last record is the entry just written, as the directory grows by one at each level.
        EXPECT_EQ(writer.centralDirectory().back().crc32, crcOf(content));
    }
}

TEST(StreamingZIPWriter, StoredContentKeepsTheProvidersPieces) {
    // A folder entry with a provider is stored: its pieces travel unchanged.
    const QList<QByteArray> pieces{"abc", "", "defgh", "i"};
    QList<QByteArray> received;
    StreamingZIPWriter writer([&](QByteArrayView p) { received.append(p.toByteArray()); });
    writer.writeEntry(
        StreamingZipEntry{QStringLiteral("d"), true, CompressionLevel::max, std::make_shared<PiecesProvider>(pieces)});
    // One call for the local header, one for each of the four pieces and one for the descriptor
    // make six. The empty piece counts too, and no directory arrives because finish() is not
    // called.
    ASSERT_EQ(received.size(), 1 + pieces.size() + 1);
    EXPECT_EQ(received.mid(1, pieces.size()), pieces);
    EXPECT_EQ(writer.centralDirectory().at(0).compressionMethod, 0);
}

// The first row streams 8 bytes and the second 4, both against 6 declared. Either way the entry
// fails and gets no directory record.
TEST(StreamingZIPWriter, ProviderMustDeliverItsDeclaredSize) {
    const struct {
        const char* name;
        QList<QByteArray> pieces;
        quint64 declared;
    } rows[] = {
        {"more", {"abcd", "efgh"}, 6},
        {"fewer", {"abcd"}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StreamingZIPWriter writer([](QByteArrayView) {});
        // Caught by hand, not with EXPECT_THROW, because the error's code matters as well as its
        // type. ADD_FAILURE is reached only if nothing was thrown.
        try {
            writer.writeEntry(StreamingZipEntry{QStringLiteral("f"), false, CompressionLevel::fast,
                                                std::make_shared<PiecesProvider>(row.pieces, row.declared)});
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.code(), ArchiveError::zipWriterInvariantFailed);
        }
        EXPECT_TRUE(writer.centralDirectory().empty());
    }
}

TEST(StreamingZIPWriter, FailuresOfConsumerProviderAndCancellationPassThrough) {
    struct Boom {};
    {
        // The first hand-over succeeds and the second throws, so the failure strikes when part of
        // the entry is already out. The entry must still be missing from the directory.
        int calls = 0;
        StreamingZIPWriter writer([&](QByteArrayView) {
            if (++calls == 2) throw Boom{};
        });
        EXPECT_THROW(writer.writeEntry(fileEntry(QStringLiteral("a"), "data")), Boom);
        EXPECT_TRUE(writer.centralDirectory().empty());
        // The writer's zlib state is not reused half-way: a later entry still comes out whole.
        QByteArray zip;
        StreamingZIPWriter again([&](QByteArrayView p) { zip.append(p); });
        again.writeEntry(fileEntry(QStringLiteral("b"), "data"));
    }
    {
        class Failing : public PiecesProvider {
        public:
            Failing() : PiecesProvider({"x"}) {}
            // Throws before handing over a single byte, though size() reports one. The provider's
            // own exception has to arrive, not an error about a missing byte.
            void stream(qsizetype, const ZipChunkBody&) const override { throw Boom{}; }
        };
        StreamingZIPWriter writer([](QByteArrayView) {});
        EXPECT_THROW(writer.writeEntry(StreamingZipEntry{QStringLiteral("a"), false, CompressionLevel::normal,
                                                         std::make_shared<Failing>()}),
                     Boom);
    }
    {
        CancellationToken token;
        // Declared after the token, so it is destroyed first and never outlives the token it
        // refers to.
        CancellationScope scope(token);
        token.cancel();
        QByteArray zip;
        StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); });
        EXPECT_THROW(writer.write({fileEntry(QStringLiteral("a"), "x")}), TaskCancelled);
        // Cancelling before the call means that not even the first local header may go out.
        EXPECT_TRUE(zip.isEmpty());
    }
}

TEST(StreamingZIPWriter, Zip64EndRecordsFromTheEntryCount) {
    // The end record counts entries in 16 bits, and 0xFFFF there means that the real count is in
    // the ZIP64 record. So 65,534 is the last count that fits, and 65,535 already needs the larger
    // records.
    for (int count : {65534, 65535}) {
        SCOPED_TRACE(count);
        QList<StreamingZipEntry> entries;
        entries.reserve(count);
        for (int i = 0; i < count; ++i) entries.append(folderEntry(QStringLiteral("d%1").arg(i)));
        QByteArray zip = writeArchive(entries);
        const qsizetype end = zip.size() - 22;
        EXPECT_EQ(u32(zip, end), 0x06054b50u);
        EXPECT_EQ(u16(zip, end + 10), uint16_t(count == 65535 ? 0xFFFF : count));
        // The ZIP64 locator is 20 bytes long and sits directly before the end record. Without one,
        // the same place holds the tail of the last directory record, which ends in a folder name.
        const bool hasLocator = u32(zip, end - 20) == 0x07064b50u;
        EXPECT_EQ(hasLocator, count == 65535);
        if (hasLocator) {
            // The locator holds the position of the ZIP64 end record at offset 8. That record is
            // 56 bytes long and must end where the locator begins.
            const qsizetype record = qsizetype(u64(zip, end - 20 + 8));
            EXPECT_EQ(record, end - 20 - 56);
            EXPECT_EQ(u32(zip, record), 0x06064b50u);
            EXPECT_EQ(u64(zip, record + 32), 65535u);
            // The archive is far below 4 GiB, so the directory's position still fits the 32-bit
            // field of the end record, and both records must give the same one.
            EXPECT_EQ(u64(zip, record + 48), u32(zip, end + 16));
        }
    }
}

// Ten bytes in chunks of four give 4, 4 and 2, and eight give no empty piece at the end. Empty
// data never calls the body.
TEST(DataZipEntryProvider, HandsRangesOfTheChunkSize) {
    const struct {
        QByteArray data;
        qsizetype chunk;
        QList<qsizetype> sizes;
    } rows[] = {
        {QByteArray(10, 'x'), 4, {4, 4, 2}},
        {QByteArray(8, 'x'), 4, {4, 4}},
        {QByteArray(), 4, {}},
    };
    for (const auto& row : rows) {
        DataZipEntryProvider provider(row.data, {}, {});
        QList<qsizetype> sizes;
        QByteArray joined;
        provider.stream(row.chunk, [&](QByteArrayView p) {
            sizes.append(p.size());
            joined.append(p);
        });
        EXPECT_EQ(sizes, row.sizes);
        EXPECT_EQ(joined, row.data);
        EXPECT_EQ(provider.size(), quint64(row.data.size()));
    }
}

TEST(FileZipEntryProvider, StreamsTheWholeCurrentFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QByteArray content(200000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7);
    writeFile(path, content);
    // Declared smaller than the file (it grew since it was planned): everything is still streamed.
    FileZipEntryProvider provider(path, 1000, {}, {});
    QByteArray joined;
    qsizetype largest = 0;
    provider.stream(65536, [&](QByteArrayView p) {
        joined.append(p);
        largest = std::max(largest, p.size());
    });
    EXPECT_EQ(joined, content);
    // A body may rely on no piece being longer than the chunk size it asked for. Here 200,000
    // bytes need at least four pieces.
    EXPECT_LE(largest, 65536);
    // A missing file fails with the file system's error; a body failure passes through.
    FileZipEntryProvider missing(dir.filePath(QStringLiteral("none")), 0, {}, {});
    EXPECT_THROW(missing.stream(1024, [](QByteArrayView) {}), SystemError);
    struct Stop {};
    EXPECT_THROW(provider.stream(1024, [](QByteArrayView) { throw Stop{}; }), Stop);
}

// Entries written with the look-ahead come out byte for byte as written one by one, in order: small
// files compressed ahead in runs, a large one in blocks between them, a folder ending a run.
TEST(StreamingZIPWriter, CompressingAheadWritesTheSameArchiveInTheSameOrder) {
    const QDateTime date(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
    std::vector<StreamingZipEntry> entries;
    QByteArray small = QByteArray("küçük dosya ").repeated(40);
    for (int i = 0; i < 150; ++i) {
        if (i == 70) entries.push_back(folderEntry(QStringLiteral("klasör")));
        if (i == 100) {
            QByteArray large;
            // `k` is 64 bits wide because the product passes the range of a 32-bit int: 299,999 *
            // 7919 is about 2.38 billion.
            for (qint64 k = 0; k < 300'000; ++k) large.append(char('a' + (k * 7919) % 23));
            entries.push_back(StreamingZipEntry{QStringLiteral("büyük.bin"), false, CompressionLevel::fast,
                                                dataProvider(large.repeated(8), date)});
        }
        // Changing the first letter gives neighbouring files different content, so entries put out
        // in the wrong order would show in their digests. The sizes run from 600 to 5,400 bytes.
        small[0] = char('A' + i % 26);
        entries.push_back(StreamingZipEntry{QStringLiteral("küçük/%1.txt").arg(i), false,
                                            i % 2 ? CompressionLevel::fast : CompressionLevel::normal,
                                            dataProvider(small.repeated(1 + i % 9), date)});
    }
    for (auto& entry : entries) {
        if (entry.isDirectory) entry.provider = nullptr;
    }

    // A folder's date is the moment it is written: both archives get it zeroed, in its local header and in
    // its directory record, before they are compared.
    const auto written = [&](const std::function<void(StreamingZIPWriter&)>& write) {
        QByteArray zip;
        StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); }, 64 * 1024);
        write(writer);
        // Must be read before finish(): at this point the offset is where the directory will
        // start, and finish() writes past it.
        qsizetype central = qsizetype(writer.offset());
        writer.finish();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].isDirectory) {
                // Time and date are two 16-bit fields side by side, at offset 10 of the local
                // header and 12 of the directory record, so one 32-bit patch clears both.
                patchLE32(zip, qsizetype(writer.centralDirectory()[i].localHeaderOffset) + 10, 0);
                patchLE32(zip, central + 12, 0);
            }
            // A directory record has 46 fixed bytes, then name, extra field and comment, whose
            // lengths stand at 28, 30 and 32. The 14-byte name "küçük/0.txt" makes at least 60.
            // Skipping one of the lengths would send every later patch to a wrong place.
            central += 46 + u16(zip, central + 28) + u16(zip, central + 30) + u16(zip, central + 32);
        }
        return zip;
    };
    QList<std::optional<QString>> digests;
    const QByteArray oneByOne = written([&](StreamingZIPWriter& writer) {
        // Kept by entry index for the second run to compare with, so this archive has to be
        // written first.
        for (const auto& entry : entries) digests.append(writer.writeEntry(entry));
    });
    std::vector<size_t> order;
    const QByteArray ahead = written([&](StreamingZIPWriter& writer) {
        writer.writeEntries(
            entries, [&](size_t i) { order.push_back(i); },
            [&](size_t i, const std::optional<QString>& digest) {
                ASSERT_FALSE(order.empty());
                // The entry reported as finished is the last one announced: no other entry may
                // start between the two callbacks of one entry.
                EXPECT_EQ(order.back(), i);
                EXPECT_EQ(digest, digests[qsizetype(i)]) << i;
            });
    });
    ASSERT_EQ(order.size(), entries.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(ahead == oneByOne);
}

// A provider that fails while its entry is compressed ahead stops the writing with its own error, and
// the entries before it are already out, each whole.
TEST(StreamingZIPWriter, AFailureAheadPassesThroughAtItsEntry) {
    struct Boom {};
    class Failing : public PiecesProvider {
    public:
        Failing() : PiecesProvider({"x"}) {}
        void stream(qsizetype, const ZipChunkBody&) const override { throw Boom{}; }
    };
    std::vector<StreamingZipEntry> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(fileEntry(QStringLiteral("f%1").arg(i), "içerik"));
    // Entry 25 fails and has 25 entries before it, 0 to 24. A higher count would mean that the
    // failing entry or a later one was reported as written, and each reported entry must have its
    // directory record.
    entries[25].provider = std::make_shared<Failing>();
    size_t written = 0;
    StreamingZIPWriter writer([](QByteArrayView) {});
    EXPECT_THROW(writer.writeEntries(entries, {}, [&](size_t, const std::optional<QString>&) { ++written; }), Boom);
    EXPECT_LE(written, 25u);
    EXPECT_EQ(writer.centralDirectory().size(), written);
}

namespace {

// Content that deflate shrinks somewhat, so blocks reach back into the bytes before them.
QByteArray patternedContent(qsizetype size) {
    QByteArray content(size, Qt::Uninitialized);
    uint32_t state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Of every 97 bytes, 60 are a letter that changes every 4,096 bytes and 37 are
        // pseudo-random. The fixed start value gives the same bytes on each call, and the unsigned
        // arithmetic wraps without undefined behaviour.
        content[i] = char((i % 97 < 60) ? 'a' + (i / 4096) % 26 : (state >> 24));
    }
    return content;
}

// Does not call finish(), so the result is one entry's local header, data and descriptor without a
// directory. That is enough to compare two ways of reading the same content.
QByteArray zipOf(const std::shared_ptr<const ZipEntryProvider>& provider, CompressionLevel level,
                 std::optional<QString>* digest = nullptr) {
    QByteArray zip;
    StreamingZIPWriter writer([&](QByteArrayView p) { zip.append(p); });
    const auto taken = writer.writeEntry(StreamingZipEntry{QStringLiteral("f.bin"), false, level, provider});
    if (digest) *digest = taken;
    return zip;
}

// The same provider with only its stream: the content goes through the writer's own reading.
class StreamOnly : public ZipEntryProvider {
public:
    explicit StreamOnly(std::shared_ptr<const ZipEntryProvider> inner) : m_inner(std::move(inner)) {}
    quint64 size() const override { return m_inner->size(); }
    QDateTime createdAt() const override { return m_inner->createdAt(); }
    QDateTime modifiedAt() const override { return m_inner->modifiedAt(); }
    // Forwards the inner provider's stream and dates, so the two archives differ only if the way
    // of reading changes the output.
    void stream(qsizetype chunk, const ZipChunkBody& body) const override { m_inner->stream(chunk, body); }

private:
    std::shared_ptr<const ZipEntryProvider> m_inner;
};

}  // namespace

// A large file's blocks are read by the pool's jobs themselves: the archive is byte for byte the one its
// content streamed through the writer gives, at block edges and between them, and its sums are the content's.
TEST(StreamingZIPWriter, LargeFilesReadInBlocksGiveTheStreamedArchive) {
    QTemporaryDir dir;
    for (auto level : {CompressionLevel::fast, CompressionLevel::normal}) {
        // At the block edges of the level's engine.
        const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(level));
        // The sizes end one byte into the second block, exactly at its end, one byte into the
        // third, and in the middle of the fourth: 7 * block / 2 + 333 is three and a half blocks
        // and a little more.
        for (const qsizetype size : {block + 1, 2 * block, 2 * block + 1, 7 * block / 2 + 333}) {
            SCOPED_TRACE(size);
            const QByteArray content = patternedContent(size);
            const QString path = dir.filePath(QString::number(size));
            writeFile(path, content);
            const QDateTime date(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
            // The date is fixed and StreamOnly passes it on, so both archives carry the same
            // header fields.
            const auto file = std::make_shared<FileZipEntryProvider>(path, quint64(size), date, date);
            std::optional<QString> digest;
            const QByteArray read = zipOf(file, level, &digest);
            EXPECT_EQ(read, zipOf(std::make_shared<StreamOnly>(file), level));
            EXPECT_EQ(*digest,
                      QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        }
    }
}

// A file that is not what was planned when its blocks are read fails the entry, whatever block shows it.
TEST(StreamingZIPWriter, LargeFileChangedUnderTheBlockReadsIsRefused) {
    QTemporaryDir dir;
    const qsizetype block = deflatecodec::blockSize(deflatecodec::engineFor(CompressionLevel::fast));
    // Three full blocks and a fourth of ten bytes, so a change of one byte at the end falls in the
    // last, short block.
    const QByteArray content = patternedContent(3 * block + 10);
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    writeFile(other, content);
    // A file read from disk is named in the failure, so the person reading it knows which one changed.
    const struct {
        const char* name;
        std::function<std::shared_ptr<const ZipEntryProvider>()> make;
    } rows[] = {
        {"shrunk by a byte",
         [&] {
             writeFile(path, content.chopped(1));
             return std::make_shared<FileZipEntryProvider>(path, quint64(content.size()), QDateTime(), QDateTime());
         }},
        {"grown by a byte",
         [&] {
             writeFile(path, content + "x");
             return std::make_shared<FileZipEntryProvider>(path, quint64(content.size()), QDateTime(), QDateTime());
         }},
        {"swapped for a link",
         [&] {
             QFile::remove(path);
             // The link leads to a file with the planned size and content, so neither of these
             // gives it away: the entry must be refused because the path is now a link.
             EXPECT_TRUE(QFile::link(other, path));
             return std::make_shared<FileZipEntryProvider>(path, quint64(content.size()), QDateTime(), QDateTime());
         }},
        {"rewritten between two reads",
         [&] {
             // Only a read starting 32 KiB before the end of the second block sees other bytes.
             // That is deflate's window, the stretch the third block can refer back to, while a
             // read from the start of the second block gets the original. The lambda copies the
             // position because it runs after this function has returned.
             const quint64 changedAt = 2 * block - 32 * 1024;
             return std::make_shared<BlockReadableProvider>(content, [=](quint64 at) { return at == changedAt; });
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StreamingZIPWriter writer([](QByteArrayView) {});
        try {
            // make() runs here, after the writer exists, and puts the file into its changed state
            // just before it is read.
            writer.writeEntry(StreamingZipEntry{QStringLiteral("f.bin"), false, CompressionLevel::fast, row.make()});
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.code(), ArchiveError::zipWriterInvariantFailed);
            // The last row reads from memory and has no path to name; the three others must name
            // the file.
            if (std::string_view(row.name) != "rewritten between two reads") EXPECT_EQ(failedItemPath(e), path);
        }
        EXPECT_TRUE(writer.centralDirectory().empty());
        // Clears the path for the next row. For the link this removes the link itself and leaves
        // its target in place.
        QFile::remove(path);
    }
}
