/*
 * Feeds hand-built ZIP bytes to ZIPArchiveIndex::load and compares the result with one expected
 * outcome per case. Small builders produce end records and zip64 tails with chosen field values,
 * and RawArchive supplies archives whose fields can be bent one at a time. loadOutcome writes the
 * bytes to a temporary file, loads it and folds success and both error types into one comparable
 * value. The remaining tests cover what a good index contains, cancellation, and the exact-length
 * reads of FileHandle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"
#include "support/ZipTestSupport.h"

using namespace nuvra;
using namespace nuvra::ziptest;

namespace {

using Outcome = std::variant<std::monostate, ZIPArchiveReaderError::Code, ArchiveError::Code>;

// Loads `bytes` as a ZIP file; gives the error it failed with, or the index.
Outcome loadOutcome(const QByteArray& bytes, ZIPArchiveIndex* index = nullptr) {
    // Success is the empty std::monostate alternative, so a table row can expect success or a code
    // of either error type in the same column. Exceptions of other types are not caught and fail
    // the test. On failure the caller's index keeps its former content.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    writeFile(path, bytes);
    try {
        ZIPArchiveIndex loaded = ZIPArchiveIndex::load(path);
        if (index) *index = loaded;
        return {};
    } catch (const ZIPArchiveReaderError& e) {
        return e.code();
    } catch (const ArchiveError& e) {
        return e.code();
    }
}

// Gives the fixed 22 bytes of an end record: 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2. The count goes in
// twice, once for this disk and once for the whole archive. Just the comment's length is written;
// a caller that passes a non-zero value appends the comment itself.
QByteArray endRecord(uint16_t disk, uint16_t count, uint32_t size, uint32_t offset, uint16_t commentLength) {
    QByteArray r;
    appendLE32(r, 0x06054b50);
    appendLE16(r, disk);
    appendLE16(r, 0);
    appendLE16(r, count);
    appendLE16(r, count);
    appendLE32(r, size);
    appendLE32(r, offset);
    appendLE16(r, commentLength);
    return r;
}

// A zip64 end record and locator in front of an end record whose fields all say "see zip64".
QByteArray zip64Tail(uint64_t recordOffset, uint64_t entries, uint64_t size, uint64_t offset, uint32_t disks = 1) {
    // The parts are 56, 20 and 22 bytes long, in that order. With nothing in front of them, the
    // zip64 record stands at offset 0 and its locator at 56, which is what the recordOffset values
    // in the tests rely on.
    QByteArray r;
    appendLE32(r, 0x06064b50);
    // The record's size field leaves out the signature and itself: 56 - 12 = 44.
    appendLE64(r, 44);
    appendLE16(r, 45);
    appendLE16(r, 45);
    appendLE32(r, 0);
    appendLE32(r, 0);
    appendLE64(r, entries);
    appendLE64(r, entries);
    appendLE64(r, size);
    appendLE64(r, offset);
    appendLE32(r, 0x07064b50);
    appendLE32(r, 0);
    appendLE64(r, recordOffset);
    appendLE32(r, disks);
    // 0xFFFF and 0xFFFFFFFF are the markers that send a reader to the zip64 record for the real
    // values.
    return r + endRecord(0, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0);
}

}  // namespace

TEST(ZIPArchiveIndex, RefusesBrokenEndRecords) {
    const QByteArray good = RawArchive({RawEntry::stored("a.txt", "x")}).build();
    // Directory offset + size one byte beyond the end of the file.
    QByteArray pastEnd = good;
    // The archive has no comment, so its end record is the last 22 bytes, with the directory size
    // at +12 and the offset at +16. For a file of 120 bytes with its directory at 40, the size
    // becomes 81 and the sum 121.
    patchLE32(pastEnd, pastEnd.size() - 22 + 12,
              uint32_t(pastEnd.size()) - *uint32LE(pastEnd, pastEnd.size() - 22 + 16) + 1);
    QByteArray offsetPastEnd = good;
    patchLE32(offsetPastEnd, offsetPastEnd.size() - 22 + 16, uint32_t(offsetPastEnd.size()) + 1);
    RawArchive twoCounted({RawEntry::stored("a", "x")});
    // The end record now promises two entries while the directory holds one header.
    twoCounted.countField = 2;
    // The last argument is the locator's disk count; everything else describes a valid empty
    // archive.
    QByteArray badLocatorDisk = zip64Tail(0, 0, 0, 0, 2);
    // Offset 56 is inside the file but holds the locator's signature, so a range check alone would
    // not catch it.
    QByteArray selfLocator = zip64Tail(56, 0, 0, 0);  // the "zip64 record" offset points at the locator
    // Several rows sit right at a limit. 21 bytes is one less than the smallest end record, and
    // 0xFFFF is the longest comment a 16-bit length can state. A directory size of ~0 plus offset
    // 1 wraps to 0 in 64 bits, so a plain sum would look in range. The "disk 1" row also carries
    // the count 0xFFFF without a locator, which shows that the disk number is judged before zip64
    // is looked for.
    const struct {
        const char* name;
        QByteArray bytes;
        Outcome expected;
    } rows[] = {
        {"21 bytes", QByteArray(21, '\0'), ArchiveError::invalidArchiveState},
        {"only an end record", endRecord(0, 0, 0, 0, 0), std::monostate{}},
        {"no end record", QByteArray(100, 'x'), ZIPArchiveReaderError::endOfCentralDirectoryNotFound},
        {"longest comment", endRecord(0, 0, 0, 0, 0xFFFF) + QByteArray(0xFFFF, 'c'), std::monostate{}},
        {"byte after the comment", endRecord(0, 0, 0, 0, 0xFFFF) + QByteArray(0x10000, 'c'),
         ZIPArchiveReaderError::endOfCentralDirectoryNotFound},
        {"padding after the record", good + QByteArray(512, '\0'),
         ZIPArchiveReaderError::endOfCentralDirectoryNotFound},
        {"disk 1", endRecord(1, 0xFFFF, 0, 0, 0), ZIPArchiveReaderError::unsupportedMultiDiskArchive},
        {"0xFFFF without locator", QByteArray(40, '\0') + endRecord(0, 0xFFFF, 0, 0, 0),
         ZIPArchiveReaderError::invalidEndOfCentralDirectory},
        {"zip64 at the very start", endRecord(0, 0xFFFF, 0, 0, 0), ZIPArchiveReaderError::invalidEndOfCentralDirectory},
        {"zip64 locator naming two disks", badLocatorDisk, ZIPArchiveReaderError::invalidEndOfCentralDirectory},
        {"zip64 record pointing at the locator", selfLocator, ZIPArchiveReaderError::invalidEndOfCentralDirectory},
        {"zip64 record beyond the file", zip64Tail(1ull << 62, 0, 0, 0),
         ZIPArchiveReaderError::invalidEndOfCentralDirectory},
        {"zip64 empty", zip64Tail(0, 0, 0, 0), std::monostate{}},
        {"zip64 directory size overflowing", zip64Tail(0, 1, ~0ull, 1), ZIPArchiveReaderError::invalidCentralDirectory},
        {"zip64 525,009 entries", zip64Tail(0, 525009, 0, 0), ArchiveError::extractionLimitExceeded},
        {"zip64 huge entry count", zip64Tail(0, ~0ull, 0, 0), ArchiveError::extractionLimitExceeded},
        {"directory one byte past the end", pastEnd, ZIPArchiveReaderError::invalidCentralDirectory},
        {"directory offset past the end", offsetPastEnd, ZIPArchiveReaderError::invalidCentralDirectory},
        {"more entries than headers", twoCounted.build(), ZIPArchiveReaderError::invalidCentralDirectory},
        {"header cut short by the end of the file", endRecord(0, 1, 0, 10, 0),
         ZIPArchiveReaderError::invalidCentralDirectory},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // std::variant compares the alternative as well as the value, so equal numbers from the
        // two error enums do not match.
        EXPECT_EQ(loadOutcome(row.bytes), row.expected);
    }
    // 525,008 entries pass the limit (and then fail on the missing headers, not on the count).
    EXPECT_EQ(loadOutcome(zip64Tail(0, 525008, 0, 0)), Outcome(ZIPArchiveReaderError::invalidCentralDirectory));
}

TEST(ZIPArchiveIndex, TakesTheLastRecordWhoseCommentReachesTheEnd) {
    // The comment holds a record of an empty archive whose own comment ends exactly at the end of the file.
    const QByteArray inner = endRecord(0, 0, 0, 0, 0);
    // The file ends with two candidate records. The outer one has a comment of 5 + 22 bytes, the
    // inner one a comment of 0 bytes, and both reach the end of the file. The inner one stands
    // last and wins, so the index is empty although a.txt is in the archive.
    RawArchive archive{{RawEntry::stored("a.txt", "x")}};
    archive.comment = QByteArray("note ") + inner;
    ZIPArchiveIndex index;
    EXPECT_EQ(loadOutcome(archive.build(), &index), Outcome());
    EXPECT_TRUE(index.entries.isEmpty());
    // An ordinary comment is skipped over.
    archive.comment = "a plain comment";
    EXPECT_EQ(loadOutcome(archive.build(), &index), Outcome());
    // The same index object was empty after the first load, so one entry proves that this load
    // filled it.
    EXPECT_EQ(index.entries.size(), 1);
}

TEST(ZIPArchiveIndex, RefusesBrokenDirectoryEntries) {
    // With zip64 set, the 32-bit offset field holds its marker and the real offset has to come
    // from an extra block with the id 0x0001. Without it the extra bytes are not needed to place
    // the entry.
    auto withExtra = [](QByteArray extra, bool zip64) {
        RawEntry e = RawEntry::stored("a.txt", "x");
        e.centralExtra = std::move(extra);
        if (zip64) e.offsetField = 0xFFFFFFFFu;
        return RawArchive({e}).build();
    };
    QByteArray otherBlock;
    appendLE16(otherBlock, 0x5455);
    appendLE16(otherBlock, 5);
    otherBlock.append("abcde");
    QByteArray shortBlock;
    appendLE16(shortBlock, 0x0001);
    appendLE16(shortBlock, 8);
    appendLE32(shortBlock, 0);  // 4 of the 8 declared bytes
    // The name runs past the end of the file.
    QByteArray longName = endRecord(0, 1, 0, 0, 0);
    {
        // Builds a 46-byte central header: 4 signature bytes, 24 zero bytes, the name length at
        // offset 28, then 16 more zero bytes. It claims a name of 500 bytes, but 3 + 22 bytes
        // follow.
        QByteArray header;
        appendLE32(header, 0x02014b50);
        header.append(QByteArray(24, '\0'));
        appendLE16(header, 500);  // name length
        header.append(QByteArray(16, '\0'));
        longName = header + "abc" + endRecord(0, 1, 0, 0, 0);
    }
    // The same truncated block header passes when no zip64 value is wanted and fails when one is.
    // The duplicate rows show what counts as one path: letter case, composed against decomposed
    // accents, and a trailing slash make no difference.
    const struct {
        const char* name;
        QByteArray bytes;
        Outcome expected;
    } rows[] = {
        {"zip64 offset without any 0x0001 block", withExtra(otherBlock, true),
         ZIPArchiveReaderError::invalidCentralDirectory},
        {"zip64 offset with a short 0x0001 block", withExtra(shortBlock, true),
         ZIPArchiveReaderError::invalidCentralDirectory},
        {"block header cut short", withExtra(QByteArray("\x55\x54\x09", 3), false), std::monostate{}},
        {"block header cut short, zip64 wanted", withExtra(QByteArray("\x01\x00\x09", 3), true),
         ZIPArchiveReaderError::invalidCentralDirectory},
        {"name cut short", longName, ZIPArchiveReaderError::invalidCentralDirectory},
        {"name not UTF-8", RawArchive({RawEntry::stored("caf\xe9.txt", "x")}).build(),
         ArchiveError::invalidArchiveEntry},
        {"name climbing out", RawArchive({RawEntry::stored("../x", "x")}).build(), ArchiveError::pathTraversalDetected},
        {"absolute name", RawArchive({RawEntry::stored("/etc/passwd", "x")}).build(),
         ArchiveError::pathTraversalDetected},
        {"root folder ./", RawArchive({RawEntry::stored("./", "")}).build(), ArchiveError::invalidArchiveEntry},
        {"same path in other letter case",
         RawArchive({RawEntry::stored("Docs/A.txt", "x"), RawEntry::stored("docs/a.txt", "y")}).build(),
         ArchiveError::duplicateEntryFailure},
        {"same path in other Unicode form",
         RawArchive({RawEntry::stored("caf\xc3\xa9", "x"), RawEntry::stored("cafe\xcc\x81", "y")}).build(),
         ArchiveError::duplicateEntryFailure},
        {"same path once as folder", RawArchive({RawEntry::stored("a/", ""), RawEntry::stored("a", "y")}).build(),
         ArchiveError::duplicateEntryFailure},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(loadOutcome(row.bytes), row.expected);
    }
}

TEST(ZIPArchiveIndex, ReadsEntriesAsTheDirectoryStatesThem) {
    RawEntry folder = RawEntry::stored("photos/", "");
    RawEntry dosFolder = RawEntry::stored("old", "");
    // 0x10 is the DOS directory attribute; it marks a folder whose name has no trailing slash.
    dosFolder.externalAttributes = 0x10;
    RawEntry odd = RawEntry::stored("odd.bin", "abc");
    odd.method = 12;  // listed; only reading it fails
    odd.comment = "entry comment";
    RawEntry big = RawEntry::stored("big.bin", "0123456789");
    big.zip64Sizes = true;
    RawEntry offsetOnly = RawEntry::stored("z.txt", "z");
    QByteArray block;
    appendLE16(block, 0x0001);
    appendLE16(block, 8);
    appendLE64(block, 0);  // the real offset is patched in below
    offsetOnly.centralExtra = block;
    offsetOnly.offsetField = 0xFFFFFFFFu;
    RawArchive archive{{folder, dosFolder, odd, big, offsetOnly}};
    QByteArray bytes = archive.build();
    // The first "z.txt" is the name in the local header, which starts 30 bytes into that header.
    const qsizetype zOffset = bytes.indexOf("z.txt") - 30;
    // The last "z.txt" is the name in the central directory. Adding 5 skips the name and 4 the
    // block's id and length, which leads to the 8-byte offset value.
    const qsizetype blockAt = bytes.lastIndexOf("z.txt") + 5 + 4;
    // Writes the offset in little-endian order, lowest byte first, without changing the length of
    // the archive.
    for (int i = 0; i < 8; ++i) bytes[blockAt + i] = char((uint64_t(zOffset) >> (8 * i)) & 0xFF);

    ZIPArchiveIndex index;
    ASSERT_EQ(loadOutcome(bytes, &index), Outcome());
    ASSERT_EQ(index.entries.size(), 5);
    EXPECT_EQ(index.entries[0].path, QStringLiteral("photos"));
    EXPECT_TRUE(index.entries[0].isDirectory);
    EXPECT_TRUE(index.entries[1].isDirectory);
    EXPECT_EQ(index.entries[2].compressionMethod, 12);
    EXPECT_FALSE(index.entries[2].isDirectory);
    EXPECT_EQ(index.entries[3].uncompressedSize, 10u);
    EXPECT_EQ(index.entries[3].compressedSize, 10u);
    EXPECT_EQ(index.entries[4].localHeaderOffset, uint64_t(zOffset));
    EXPECT_EQ(index.entries[4].crc32, crcOf("z"));
    // Lookup ignores letter case, yet the entry found keeps the spelling of the archive, without
    // the folder's slash.
    ASSERT_NE(index.entry(QStringLiteral("PHOTOS")), nullptr);
    EXPECT_EQ(index.entry(QStringLiteral("PHOTOS"))->path, QStringLiteral("photos"));
    EXPECT_EQ(index.entry(QStringLiteral("missing")), nullptr);
}

TEST(ZIPArchiveIndex, StopsWhenCancelled) {
    CancellationToken token;
    CancellationScope scope(token);
    // Cancelled before the load begins, so even an archive with a single entry must not get
    // through.
    token.cancel();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    writeFile(path, RawArchive({RawEntry::stored("a", "x")}).build());
    EXPECT_THROW(ZIPArchiveIndex::load(path), TaskCancelled);
}

TEST(FileHandle, ReadExactly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nine"));
    writeFile(path, "123456789");
    FileHandle file = FileHandle::forReading(path);
    // Position 9 is the end of the file; asking for zero bytes there is a valid read, not a short
    // one.
    file.seek(9);
    EXPECT_EQ(file.readExactly(0), QByteArray());
    file.seek(0);
    try {
        file.readExactly(10);
        ADD_FAILURE() << "short read accepted";
    } catch (const ZIPArchiveReaderError& e) {
        EXPECT_EQ(e.code(), ZIPArchiveReaderError::invalidCentralDirectory);
    }
    EXPECT_THROW(file.readExactly(-1), ZIPArchiveReaderError);
    // A failed read gives no promise about the position, so the test rewinds before reading the
    // nine bytes in full.
    file.seek(0);
    EXPECT_EQ(file.readExactly(9), QByteArray("123456789"));
}
