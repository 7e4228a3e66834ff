/*
 * Checks how entry data gets from a ZIP file to its reader: streamed into an output file, returned
 * as bytes, or chosen for a preview. The streaming tests send crafted entries through readFirst,
 * which loads the index, runs ArchiveEntryReader::writeEntryData and reports both the outcome and
 * the bytes that reached the output. A hand-assembled deflate stream and many block sizes cover
 * the edges of the inflate loop. The last two tests look at the cache of parsed indexes, its order
 * of use and what makes it parse a file again.
 */
#include <gtest/gtest.h>

#include <variant>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ArchiveEntryReader.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

using Outcome = std::variant<std::monostate, ZIPArchiveReaderError::Code, ArchiveError::Code>;

QByteArray text(qsizetype n, int seed = 0) {
    QByteArray t;
    t.reserve(n + 64);
    for (int i = seed; t.size() < n; ++i)
        t.append("line ").append(QByteArray::number(qint64(i) * 7919 % 100003)).append(" of the text\n");
    // The loop stops at the first line that reaches n, so the last line may stick out; the 64
    // spare bytes reserved above hold it without a new allocation.
    t.truncate(n);
    return t;
}

// Streams the first entry of `bytes` through the reader into an output file; gives the outcome and
// what reached the file.
Outcome readFirst(const QByteArray& bytes, QByteArray* written = nullptr,
                  qsizetype readChunk = ZipEntryDataReader::kReadChunk,
                  qsizetype outputChunk = ZipEntryDataReader::kOutputChunk) {
    QTemporaryDir dir;
    const QString archivePath = dir.filePath(QStringLiteral("a.zip"));
    const QString outputPath = dir.filePath(QStringLiteral("out"));
    writeFile(archivePath, bytes);
    writeFile(outputPath, {});
    // Starts as std::monostate, which means success, and changes only in the catch blocks.
    Outcome outcome;
    try {
        const ZIPArchiveIndex index = ZIPArchiveIndex::load(archivePath);
        FileHandle archive = FileHandle::forReading(archivePath);
        FileHandle output = FileHandle::forWriting(outputPath);
        ArchiveProgress progress;
        ArchiveEntryReader::writeEntryData(index.entries.at(0), archive, readChunk, outputChunk, output, progress);
    } catch (const ZIPArchiveReaderError& e) {
        outcome = e.code();
    } catch (const ArchiveError& e) {
        outcome = e.code();
    }
    // The output is read back after failures too, so tests can see how much was written before the
    // error. Both handles have gone out of scope by then.
    if (written) *written = readFile(outputPath);
    return outcome;
}

// A hand-made raw deflate stream (one fixed-Huffman block): `literals` times 'a', then `matches`
// copies of 258 bytes at distance 1, then the end-of-block code.
QByteArray fixedBlockOfAs(int literals, int matches) {
    // Deflate packs bits from the low end of each byte, while Huffman codes are sent from their
    // highest bit; hence the two helpers. At least one literal must come before the matches, as a
    // distance of 1 refers to the byte just written.
    QByteArray out;
    uint32_t hold = 0;
    int bits = 0;
    auto put = [&](uint32_t value, int count) {  // LSB first
        hold |= value << bits;
        bits += count;
        // Whole bytes leave at once, so at most seven bits wait in `hold` between calls.
        while (bits >= 8) {
            out.append(char(hold & 0xFF));
            hold >>= 8;
            bits -= 8;
        }
    };
    auto code = [&](uint32_t value, int count) {  // Huffman codes go MSB first
        for (int i = count - 1; i >= 0; --i) put((value >> i) & 1, 1);
    };
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman
    // In the fixed table, literals 0 to 143 have the 8-bit codes 0x30 + value, so 'a' (97) becomes
    // 0x91.
    for (int i = 0; i < literals; ++i) code(0x30 + 'a', 8);
    for (int i = 0; i < matches; ++i) {
        // Symbol 285 stands for length 258 without extra bits, and symbols 280 to 287 have codes
        // from 0xC0, which gives 0xC5. With the 5-bit distance code a match takes 13 bits.
        code(0xC0 + (285 - 280), 8);  // length 258
        code(0, 5);                   // distance 1
    }
    code(0, 7);  // end of block
    // Pads the last byte with zero bits if the stream does not end on a byte boundary.
    if (bits > 0) out.append(char(hold & 0xFF));
    return out;
}

}  // namespace

TEST(ZipEntryReading, ChecksDataAgainstTheDirectory) {
    const QByteArray content = text(100000);
    const QByteArray packed = rawDeflate(content);
    // Each call builds a fresh entry, so a case can damage its copy without affecting the others.
    auto deflated = [&] { return RawEntry::deflated("f.txt", content); };
    auto build = [](RawEntry e) { return RawArchive({std::move(e)}).build(); };

    RawEntry emptyStored = RawEntry::stored("e", "");
    RawEntry noCompressedBytes = deflated();
    noCompressedBytes.data.clear();
    // The directory still declares 100,000 bytes of output, unlike the valid empty entry above.
    noCompressedBytes.compressedSize = 0;
    RawEntry storedSizesDiffer = RawEntry::stored("s", "abcdef");
    storedSizesDiffer.uncompressedSize = 5;
    RawEntry method12 = RawEntry::stored("m", "abc");
    method12.method = 12;
    RawEntry trailing = deflated();
    trailing.data.append("junk");
    // Size and data change together, so the archive layout stays consistent and the fault lies
    // purely in the deflate stream, which ends four bytes early. The cut entry below does the same
    // in the other direction.
    trailing.compressedSize += 4;
    RawEntry cut = deflated();
    cut.data.chop(10);
    cut.compressedSize -= 10;
    RawEntry bomb = RawEntry::deflated("bomb", QByteArray(10 * 1024 * 1024, 'a'));
    // The stream really yields 10 MiB but declares 1000 bytes, so the reader has to stop on the
    // declared size, not on the end of the data.
    bomb.uncompressedSize = 1000;
    RawEntry shortOfDeclared = deflated();
    shortOfDeclared.uncompressedSize += 1;
    RawEntry corrupt = deflated();
    // XOR with a non-zero value is sure to change the byte, whatever it was.
    corrupt.data[corrupt.data.size() / 2] = char(corrupt.data[corrupt.data.size() / 2] ^ 0x55);
    RawEntry storedShortFile = RawEntry::stored("t", "0123456789");
    QByteArray runsPastEnd = build(deflated());
    // The last "f.txt" is the name in the central directory; 46 bytes back the header starts, and
    // its compressed size is at +20. The 1000 extra bytes reach beyond the single directory entry
    // and the end record that follow the data.
    patchLE32(runsPastEnd, runsPastEnd.lastIndexOf("f.txt") - 46 + 20, uint32_t(packed.size() + 1000));
    QByteArray badLocalSignature = build(RawEntry::stored("x", "abc"));
    badLocalSignature[0] = 'Q';
    RawEntry farOffset = RawEntry::stored("x", "abc");
    // Just below 2 GiB, far outside this file, yet not the 0xFFFFFFFF marker, so it is taken as a
    // plain offset.
    farOffset.offsetField = 0x7FFFFFF0u;

    const struct {
        const char* name;
        QByteArray bytes;
        Outcome expected;
    } rows[] = {
        {"deflated", build(deflated()), std::monostate{}},
        {"stored", build(RawEntry::stored("s", content)), std::monostate{}},
        {"empty stored", build(emptyStored), std::monostate{}},
        {"deflate without compressed bytes", build(noCompressedBytes), ArchiveError::invalidArchiveState},
        {"stored sizes differ", build(storedSizesDiffer), ArchiveError::unsupportedCompression},
        {"method 12", build(method12), ArchiveError::unsupportedCompression},
        {"bytes after the stream end", build(trailing), ArchiveError::invalidArchiveState},
        {"stream cut short", build(cut), ArchiveError::invalidArchiveState},
        {"more output than declared", build(bomb), ArchiveError::invalidArchiveState},
        {"less output than declared", build(shortOfDeclared), ArchiveError::invalidArchiveState},
        {"corrupt deflate data", build(corrupt), ArchiveError::invalidArchiveState},
        {"compressed size past the end of the file", runsPastEnd, ArchiveError::invalidArchiveState},
        {"local header signature", badLocalSignature, ZIPArchiveReaderError::invalidLocalHeader},
        {"local header beyond the file", build(farOffset), ZIPArchiveReaderError::invalidLocalHeader},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readFirst(row.bytes), row.expected);
    }
    QByteArray written;
    readFirst(build(deflated()), &written);
    EXPECT_EQ(written, content);
    // A hostile entry never gets more than its declared size into the output.
    readFirst(build(bomb), &written);
    EXPECT_LE(written.size(), 1000);
}

TEST(ZipEntryReading, WrongCrcIsReportedAfterTheWholeOutput) {
    const QByteArray content = text(50000);
    RawEntry e = RawEntry::deflated("f", content);
    // Flips one bit of the expected checksum while data and sizes stay correct. The checksum is
    // complete only after the last byte, by which time the output has been written; a caller has
    // to go by the error, not by the presence of a full file.
    e.crc ^= 1;
    QByteArray written;
    EXPECT_EQ(readFirst(RawArchive({e}).build(), &written), Outcome(ArchiveError::invalidArchiveState));
    EXPECT_EQ(written, content);
}

// zlib can hold back output after taking the last compressed byte when the output buffer came back
// full; the reader must ask for it instead of declaring the stream short.
TEST(ZipEntryReading, InflatesAcrossFullOutputBuffers) {
    // 544 literals and 1,014 matches, 262,156 bytes: the last match straddles 256 KiB of output and
    // the end-of-block code shares the last byte with it, so zlib takes every input byte first.
    const QByteArray stream = fixedBlockOfAs(544, 1014);
    const QByteArray content(544 + 1014 * 258, 'a');
    {
        z_stream zs{};
        ASSERT_EQ(inflateInit2(&zs, -15), Z_OK);
        // 256 KiB is 12 bytes less than the stream produces. This block first confirms with zlib
        // alone that the stream reaches the intended state; otherwise the reader could pass below
        // without meeting it.
        QByteArray first(262144, Qt::Uninitialized);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
        zs.avail_in = uInt(stream.size());
        zs.next_out = reinterpret_cast<Bytef*>(first.data());
        zs.avail_out = uInt(first.size());
        EXPECT_EQ(inflate(&zs, Z_NO_FLUSH), Z_OK);
        EXPECT_EQ(zs.avail_in, 0u);   // all input taken...
        EXPECT_EQ(zs.avail_out, 0u);  // ...the buffer full, and the stream not yet at its end
        inflateEnd(&zs);
    }
    // Starting from a stored entry supplies the checksum and uncompressed size of the content;
    // method, data and compressed size are then replaced to describe the hand-made stream.
    RawEntry entry = RawEntry::stored("a.txt", content);
    entry.method = 8;
    entry.data = stream;
    entry.compressedSize = uint64_t(stream.size());
    QByteArray written;
    EXPECT_EQ(readFirst(RawArchive({entry}).build(), &written), Outcome());
    EXPECT_EQ(written, content);

    // The lengths cluster around one full output block: exactly 262,144, a few bytes more, and
    // twice that plus 3. The loop adds 262,145 to 262,181 in steps of 3, so the amount left after
    // the first full buffer varies.
    QList<qsizetype> sizes{262156, 262144, 262145, 524288 + 3, 1000000};
    for (qsizetype k = 1; k < 40; k += 3) sizes.append(262144 + k);
    for (qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray content = text(size, int(size));
        const QByteArray zip = writeArchive({fileEntry(QStringLiteral("t.txt"), content, CompressionLevel::normal)});
        QByteArray written;
        EXPECT_EQ(readFirst(zip, &written), Outcome());
        EXPECT_EQ(written, content);
    }
    // Odd block sizes on both sides.
    const QByteArray mixed = text(300000) + QByteArray(70000, '\0') + text(5000, 3);
    const QByteArray zip = writeArchive({fileEntry(QStringLiteral("t.txt"), mixed, CompressionLevel::max)});
    for (auto [readChunk, outputChunk] : {std::pair{1, 1}, {7, 4096}, {4096, 7}, {262144, 1}, {1, 262144}}) {
        // Packs both block sizes into one number for the failure message: 7 and 4096 give 7004096.
        // The cast is needed because 262144 * 1000000 does not fit in an int.
        SCOPED_TRACE(qint64(readChunk) * 1000000 + outputChunk);
        QByteArray written;
        EXPECT_EQ(readFirst(zip, &written, readChunk, outputChunk), Outcome());
        EXPECT_EQ(written, mixed);
    }
}

TEST(ZipEntryReading, ReportsProgressOncePerStep) {
    QTemporaryDir dir;
    const QString archivePath = dir.filePath(QStringLiteral("a.zip"));
    const QByteArray content(40 * 1024 * 1024, 'p');
    writeFile(archivePath, RawArchive({RawEntry::stored("big", content)}).build());
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(archivePath);
    FileHandle archive = FileHandle::forReading(archivePath);
    writeFile(dir.filePath(QStringLiteral("out")), {});
    FileHandle output = FileHandle::forWriting(dir.filePath(QStringLiteral("out")));
    QList<quint64> reports;
    ArchiveProgress progress;
    // The caller sets the total; the reader adds to `processed` and passes both to the callback.
    progress.total = quint64(content.size());
    progress.report = [&](quint64 processed, quint64 total) {
        EXPECT_EQ(total, quint64(content.size()));
        reports.append(processed);
    };
    ArchiveEntryReader::writeEntryData(index.entries[0], archive, 256 * 1024, 256 * 1024, output, progress);
    const quint64 mib = 1024 * 1024;
    // The 40 MiB arrive in 160 blocks of 256 KiB but give three reports: one per 16 MiB and a last
    // one for the remaining 8 MiB, so the final report equals the total.
    EXPECT_EQ(reports, (QList<quint64>{16 * mib, 32 * mib, 40 * mib}));
    EXPECT_EQ(progress.processed, 40 * mib);
}

TEST(ZipEntryReading, ReadArchiveEntryByPath) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    writeArchiveFile(archive,
                     {folderEntry(QStringLiteral("Docs")), fileEntry(QStringLiteral("Docs/Report.TXT"), "0123456789")});
    EXPECT_EQ(ArchiveEntryReader::readArchiveEntry(QStringLiteral("docs/report.txt"), archive, 10),
              QByteArray("0123456789"));
    // Blanks around the path are dropped and backslashes count as slashes, on top of the lookup
    // that ignores letter case.
    EXPECT_EQ(ArchiveEntryReader::readArchiveEntry(QStringLiteral(" docs\\REPORT.txt "), archive, 10),
              QByteArray("0123456789"));
    try {
        // The cap is inclusive: the entry has ten bytes, so 10 passed above and 9 must fail.
        ArchiveEntryReader::readArchiveEntry(QStringLiteral("Docs/Report.TXT"), archive, 9);
        ADD_FAILURE() << "cap ignored";
    } catch (const SystemError& e) {
        EXPECT_EQ(e.domain(), QStringLiteral("FileService.Archive"));
        EXPECT_EQ(e.code(), 2002);
    }
    try {
        // The folder exists, so this is an invalid entry for reading, distinct from the missing
        // entry in the next case.
        ArchiveEntryReader::readArchiveEntry(QStringLiteral("docs"), archive, 100);
        ADD_FAILURE() << "folder read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.code(), ArchiveError::invalidArchiveEntry);
    }
    try {
        ArchiveEntryReader::readArchiveEntry(QStringLiteral("docs/other.txt"), archive, 100);
        ADD_FAILURE() << "missing entry found";
    } catch (const ZIPArchiveReaderError& e) {
        EXPECT_EQ(e.code(), ZIPArchiveReaderError::missingEntry);
    }
    EXPECT_THROW(ArchiveEntryReader::readArchiveEntry(QStringLiteral("../x"), archive, 100), ArchiveError);
    // A cap of 0 passes only empty entries.
    writeArchiveFile(archive, {fileEntry(QStringLiteral("empty"), {})});
    EXPECT_EQ(ArchiveEntryReader::readArchiveEntry(QStringLiteral("empty"), archive, 0), QByteArray());
}

TEST(ZipEntryReading, CancelledReadStops) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    writeArchiveFile(archive, {fileEntry(QStringLiteral("f"), text(1000))});
    const ZIPArchiveIndex index = ZIPArchiveIndex::load(archive);
    // The scope starts after the index is loaded, so the exception can come only from reading the
    // entry.
    CancellationToken token;
    CancellationScope scope(token);
    token.cancel();
    EXPECT_THROW(ArchiveEntryReader::loadEntryData(index.entries[0], archive, 1 << 20), TaskCancelled);
}

TEST(ZipEntryReading, PreviewPrefersTheExtractedFile) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    const QString folder = dir.filePath(QStringLiteral("extracted"));
    writeArchiveFile(archive, {fileEntry(QStringLiteral("a/small.txt"), "from the archive"),
                               fileEntry(QStringLiteral("a/large.txt"), QByteArray(100, 'L'))});
    writeFile(folder + QStringLiteral("/a/small.txt"), "from the folder");
    writeFile(folder + QStringLiteral("/a/large.txt"), QByteArray(100, 'F'));
    // Leaving out the folder or the archive passes std::nullopt for it, so the cases can test each
    // source alone or both together. The two hold different content for the same path, which shows
    // where a result came from.
    const auto preview = [&](const char* path, bool isDirectory, bool withFolder, bool withArchive, qint64 cap) {
        return ArchiveEntryReader::readEntryForPreview(QString::fromUtf8(path), isDirectory,
                                                       withFolder ? std::optional(folder) : std::nullopt,
                                                       withArchive ? std::optional(archive) : std::nullopt, cap);
    };
    EXPECT_EQ(preview("a/small.txt", false, true, true, 100), QByteArray("from the folder"));
    EXPECT_EQ(preview("a/small.txt", false, false, true, 100), QByteArray("from the archive"));
    EXPECT_EQ(preview("a/large.txt", false, true, true, 100), QByteArray(100, 'F'));
    // Larger than the cap in the folder: the archive is asked with the same cap and refuses too.
    EXPECT_EQ(preview("a/large.txt", false, true, true, 99), std::nullopt);
    EXPECT_EQ(preview("a", true, true, true, 100), std::nullopt);
    // In a preview, a missing file, a folder or a refused path ends in std::nullopt, where
    // readArchiveEntry throws.
    EXPECT_EQ(preview("a/missing.txt", false, true, true, 100), std::nullopt);
    // The extracted file has 15 bytes against a cap of 5, and there is no archive to fall back on.
    EXPECT_EQ(preview("a/small.txt", false, true, false, 5), std::nullopt);
    EXPECT_EQ(preview("../a/small.txt", false, true, true, 100), std::nullopt);
}

TEST(ZIPArchiveIndexCacheStore, KeepsTheSixMostRecentlyUsed) {
    QTemporaryDir dir;
    ZIPArchiveIndexCacheStore store;
    auto pathOf = [&](char name) { return dir.filePath(QString(QLatin1Char(name)) + QStringLiteral(".zip")); };
    for (char name : QByteArray("ABCDEFG"))
        writeArchiveFile(pathOf(name), {fileEntry(QString(QLatin1Char(name)), "x")});
    for (char name : QByteArray("ABCDEF")) store.index(pathOf(name));
    // Asking for A again moves it to the recent end: B, C, D, E, F, A. G then pushes out B, the
    // one unused for longest, and not A, which was parsed first.
    const auto first = store.index(pathOf('A'));
    // Equal data pointers mean both results share one list. `first` stays alive during the
    // comparison, so its memory cannot be reused for a second parse.
    EXPECT_EQ(first.entries.constData(), store.index(pathOf('A')).entries.constData());  // shared, not re-parsed
    store.index(pathOf('G'));
    QStringList cached;
    for (const auto& key : store.recency()) cached << QFileInfo(key.path).baseName();
    EXPECT_EQ(cached, (QStringList{"C", "D", "E", "F", "A", "G"}));
}

TEST(ZIPArchiveIndexCacheStore, ParsesAgainWhatChanged) {
    QTemporaryDir dir;
    ZIPArchiveIndexCacheStore store;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    writeArchiveFile(path, {fileEntry(QStringLiteral("one"), "x")});
    EXPECT_EQ(store.index(path).entries[0].path, QStringLiteral("one"));
    // Rewritten in place with the same size: new change stamps, new index.
    writeArchiveFile(path, {fileEntry(QStringLiteral("two"), "x")});
    EXPECT_EQ(store.index(path).entries[0].path, QStringLiteral("two"));
    // The old index remains under its old change stamps, so one path takes two places until the
    // older one is pushed out.
    EXPECT_EQ(store.recency().size(), 2);

    // A missing file: the POSIX error, and the cache as it was.
    try {
        store.index(dir.filePath(QStringLiteral("missing.zip")));
        ADD_FAILURE() << "missing file indexed";
    } catch (const SystemError& e) {
        EXPECT_EQ(e.domain(), QStringLiteral("POSIX"));
        EXPECT_EQ(e.code(), ENOENT);
    }
    // A file that fails to parse is not cached.
    const QString broken = dir.filePath(QStringLiteral("broken.zip"));
    // At 33 bytes the text is longer than an end record, so the load gets as far as searching for
    // one and fails with ZIPArchiveReaderError; a file under 22 bytes gives an ArchiveError
    // instead.
    writeFile(broken, "not a zip file at all, not at all");
    EXPECT_THROW(store.index(broken), ZIPArchiveReaderError);
    EXPECT_EQ(store.recency().size(), 2);
}
