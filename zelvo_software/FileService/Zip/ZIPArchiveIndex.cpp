/*
 * Builds an in-memory index of a ZIP archive from its central directory, without reading the
 * entries' data. Loading first finds the end record in the file's tail, takes the directory's
 * place and entry count from it or from the zip64 record, and then reads the headers front to back
 * through one buffer. Each header becomes an entry in a list, and a map from lookup key to list
 * position serves searches by path. Once every offset is known, a last pass gives the entries
 * their data limits and refuses overlaps. A failure at any step throws, so a caller never gets a
 * partial index.
 */
#include "FileService/Zip/ZIPArchiveIndex.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "FileService/Planning/ArchiveInput.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipFormat.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

using namespace zipformat;

constexpr qsizetype kEndRecordSize = end::kSize;
constexpr qsizetype kTailSize = kEndRecordSize + kMaximumCommentLength;  // the end record and the longest comment
constexpr qsizetype kCentralHeaderSize = central::kSize;

[[noreturn]] void fail(ZIPArchiveReaderError::Code code) { throw ZIPArchiveReaderError(code); }

// Reads the directory front to back through one buffer, so that a directory of many small headers
// costs a few large reads instead of three small ones per entry.
class SequentialReader {
public:
    // The file must already stand at the first byte wanted. Because the buffer reads ahead, the
    // file's own position then says nothing about how far the reader has got, and a seek elsewhere
    // would spoil the next refill.
    explicit SequentialReader(ArchiveInput& file) : m_file(file), m_buffer(64 * 1024, Qt::Uninitialized) {}

    qsizetype read(char* out, qsizetype count) {
        qsizetype done = 0;
        while (done < count) {
            // Refills only when the buffer is used up. If 10 bytes are left and 46 are wanted, 10
            // are copied, the buffer is refilled, and the other 36 come from its start.
            if (m_position == m_length) {
                if (count - done >= m_buffer.size()) return done + m_file.read(out + done, count - done);
                m_length = m_file.read(m_buffer.data(), m_buffer.size());
                m_position = 0;
                // Nothing more to read: the caller gets a count below the one asked for and must
                // compare the two.
                if (m_length == 0) break;
            }
            const qsizetype take = std::min(count - done, m_length - m_position);
            std::memcpy(out + done, m_buffer.constData() + m_position, size_t(take));
            m_position += take;
            done += take;
        }
        return done;
    }

    // Exactly `count` bytes, or the directory is short.
    QByteArray readExactly(qsizetype count) {
        if (count == 0) return {};
        QByteArray data(count, Qt::Uninitialized);
        if (read(data.data(), count) != count) fail(ZIPArchiveReaderError::invalidCentralDirectory);
        return data;
    }

private:
    ArchiveInput& m_file;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qsizetype m_length = 0;
};

struct DirectoryLocation {
    uint64_t totalEntries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

// Returns the directory's position only after checking that it lies inside the file and that the
// entry count is within the limit, so load() can seek and loop on these values.
DirectoryLocation locateDirectory(ArchiveInput& file, uint64_t fileSize, const CancellationToken& token) {
    if (fileSize < uint64_t(kEndRecordSize)) throw ArchiveError(ArchiveError::invalidArchiveState);
    const qsizetype tailSize = qsizetype(std::min<uint64_t>(fileSize, kTailSize));
    const uint64_t tailStart = fileSize - uint64_t(tailSize);
    file.seek(tailStart);
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize) throw ArchiveError(ArchiveError::invalidArchiveState);

    // The last record whose comment ends exactly at the end of the file.
    qsizetype found = -1;
    // Starts at the last place a whole record fits and walks back. In a 1000-byte tail, a 22-byte
    // record with a 10-byte comment is accepted at 968, as 968 + 22 + 10 = 1000. Signature bytes
    // that happen to occur inside a comment are passed over unless the length behind them also
    // leads exactly to the end.
    for (qsizetype p = tailSize - kEndRecordSize; p >= 0; --p) {
        token.throwIfCancelled();
        if (uint32LE(tail, p) != end::kSignature) continue;
        const auto commentLength = uint16LE(tail, p + end::kCommentLengthOffset);
        if (commentLength && p + kEndRecordSize + *commentLength == tailSize) {
            found = p;
            break;
        }
    }
    if (found < 0) fail(ZIPArchiveReaderError::endOfCentralDirectoryNotFound);
    // The slice holds a complete record, which is why the field reads below are dereferenced
    // without a test.
    const QByteArrayView endRecord = QByteArrayView(tail).sliced(found, kEndRecordSize);
    const uint64_t endOffset = tailStart + uint64_t(found);

    if (*uint16LE(endRecord, end::kDiskOffset) != 0 || *uint16LE(endRecord, end::kDirectoryDiskOffset) != 0)
        fail(ZIPArchiveReaderError::unsupportedMultiDiskArchive);
    const uint16_t entriesOnDisk = *uint16LE(endRecord, end::kEntriesOnDiskOffset);
    DirectoryLocation location{*uint16LE(endRecord, end::kTotalEntriesOffset),
                               *uint32LE(endRecord, end::kDirectorySizeOffset),
                               *uint32LE(endRecord, end::kDirectoryOffsetOffset)};

    // A single field at its marker value is enough to turn to the zip64 record, and all three
    // values are then taken from there, including those that did fit the short fields.
    if (entriesOnDisk == kZip64Marker16 || location.totalEntries == kZip64Marker16 || location.size == kZip64Marker32 ||
        location.offset == kZip64Marker32) {
        // The locator has its place directly before the end record, so it is found by stepping
        // back its fixed size; an end record too near the start of the file leaves no room for it.
        if (endOffset < uint64_t(zip64locator::kSize)) fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        file.seek(endOffset - zip64locator::kSize);
        const QByteArray locator = file.read(zip64locator::kSize);
        if (locator.size() != zip64locator::kSize || uint32LE(locator, 0) != zip64locator::kSignature ||
            uint32LE(locator, zip64locator::kDiskOffset) != 0u ||
            uint32LE(locator, zip64locator::kTotalDisksOffset) != zip64locator::kSingleDisk)
            fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        const uint64_t recordOffset = *uint64LE(locator, zip64locator::kRecordOffsetOffset);
        // An offset equal to the file size passes here, but the read then returns nothing and the
        // size test below refuses it.
        if (recordOffset > fileSize) fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        file.seek(recordOffset);
        const QByteArray record = file.read(zip64end::kSize);
        // The remaining size may be larger than the minimum, since the record can carry further
        // data after its fixed fields; only the fixed part is read.
        if (record.size() != zip64end::kSize || uint32LE(record, 0) != zip64end::kSignature ||
            *uint64LE(record, zip64end::kRemainingSizeOffset) < zip64end::kRemainingSize ||
            uint32LE(record, zip64end::kDiskOffset) != 0u || uint32LE(record, zip64end::kDirectoryDiskOffset) != 0u)
            fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        location = {*uint64LE(record, zip64end::kTotalEntriesOffset), *uint64LE(record, zip64end::kDirectorySizeOffset),
                    *uint64LE(record, zip64end::kDirectoryOffsetOffset)};
    }

    // Each value is compared with the file size before the two are added, so a huge number from
    // the file is refused on its own and cannot wrap the sum to a small one.
    if (location.offset > fileSize || location.size > fileSize || location.offset + location.size > fileSize)
        fail(ZIPArchiveReaderError::invalidCentralDirectory);
    if (location.totalEntries > uint64_t(ZIPArchiveIndex::kMaximumEntries))
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    return location;
}

// Fills the sizes and the offset whose 32-bit fields hold 0xFFFFFFFF from the zip64 extra block.
void applyZip64(const QByteArray& extra, ZIPArchiveEntry& entry) {
    // Call this only when at least one of the three fields holds the marker: an extra field
    // without a zip64 block is an error here, because the real value would be unknown.
    constexpr uint64_t marker = kZip64Marker32;
    qsizetype at = 0;
    while (at < extra.size()) {
        const auto id = uint16LE(extra, at);
        const auto length = uint16LE(extra, at + 2);  // after the 2-byte id
        if (!id || !length || extra.size() - (at + kExtraHeaderSize) < qsizetype(*length))
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        if (*id == kZip64ExtraId) {
            qsizetype cursor = at + kExtraHeaderSize;
            // The block holds only the values whose short fields are at the marker, in the fixed
            // order of the calls below. If just the offset is at the marker, the first 8 bytes are
            // the offset; reading all three regardless would assign the wrong values.
            auto next = [&](uint64_t& field) {
                const auto value = uint64LE(extra, cursor);
                if (!value) fail(ZIPArchiveReaderError::invalidCentralDirectory);
                field = *value;
                cursor += 8;
            };
            if (entry.uncompressedSize == marker) next(entry.uncompressedSize);
            if (entry.compressedSize == marker) next(entry.compressedSize);
            if (entry.localHeaderOffset == marker) next(entry.localHeaderOffset);
            return;
        }
        // Skips a block of another kind: one with 5 bytes of data moves `at` on by 9, the 4-byte
        // block header included.
        at += kExtraHeaderSize + *length;
    }
    fail(ZIPArchiveReaderError::invalidCentralDirectory);
}

// Gives each entry the offset where its data must end: the next local header in offset order. An entry
// whose local header and data cannot fit before it overlaps that entry; no writer makes such an archive,
// and a ZIP bomb is made of one (one body read under many names), so it is refused as unzip and Python's
// zipfile refuse it. The local header's name and extra fields are not known here; the entry reader checks
// the exact end against the same limit. The last entry is bounded by the file, as before.
void limitEntryData(QList<ZIPArchiveEntry>& entries) {
    // Sorts positions, not the entries themselves: byPath refers to entries by their place in the
    // list, so reordering the list would break every lookup.
    std::vector<qsizetype> order(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
    });
    // Written as k + 1 so that an empty list does not wrap the unsigned size. The last entry in
    // offset order has no successor and keeps the default limit.
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        ZIPArchiveEntry& entry = entries[order[k]];
        const uint64_t limit = entries[order[k + 1]].localHeaderOffset;
        const uint64_t room = limit - entry.localHeaderOffset;  // the order makes it no less than 0
        // With a 30-byte local header, entries at offsets 0 and 100 leave at most 70 bytes of
        // compressed data for the first. Two entries at the same offset have room 0 and are
        // refused. The first test also keeps the subtraction in the second from wrapping.
        if (room < uint64_t(local::kSize) || entry.compressedSize > room - uint64_t(local::kSize))
            throwAboutItem(ZIPArchiveReaderError(ZIPArchiveReaderError::overlappingEntries), entry.path);
        entry.dataLimit = limit;
    }
}

}  // namespace

QString ZIPArchiveIndex::lookupKey(const QString& normalizedPath) { return ArchivePaths::identityKey(normalizedPath); }

// The pointer leads into this index's own list, so it must not outlive the index or a change to
// the list. A path that is not present gives null.
const ZIPArchiveEntry* ZIPArchiveIndex::entry(const QString& normalizedPath) const {
    const auto it = byPath.constFind(lookupKey(normalizedPath));
    return it == byPath.cend() ? nullptr : &entries[*it];
}

ZIPArchiveIndex ZIPArchiveIndex::load(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    return load(file);
}

ZIPArchiveIndex ZIPArchiveIndex::load(FileHandle& file) {
    FileArchiveInput input(file);
    return load(input);
}

ZIPArchiveIndex ZIPArchiveIndex::load(ArchiveInput& file) {
    const CancellationToken token = CancellationToken::current();
    const DirectoryLocation location = locateDirectory(file, file.size(), token);

    ZIPArchiveIndex index;
    // An archive without entries is valid and gives an empty index; no directory header is read.
    if (location.totalEntries == 0) return index;
    // The count is only the file's claim, so the memory set aside ahead is capped: a claim of
    // 50,000 reserves 10,000, and the containers grow further as real headers turn up.
    const qsizetype reserve = qsizetype(std::min<uint64_t>(location.totalEntries, 10000));
    index.entries.reserve(reserve);
    index.byPath.reserve(reserve);

    file.seek(location.offset);
    SequentialReader reader(file);
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The count drives the loop. If the directory holds fewer headers than claimed, the next read
    // comes up short or lacks the signature, and loading fails.
    for (uint64_t i = 0; i < location.totalEntries; ++i) {
        token.throwIfCancelled();
        char raw[kCentralHeaderSize];
        const QByteArrayView header(raw, reader.read(raw, kCentralHeaderSize));
        if (header.size() != kCentralHeaderSize || uint32LE(header, 0) != central::kSignature)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        ZIPArchiveEntry entry;
        entry.compressionMethod = *uint16LE(header, central::kMethodOffset);
        entry.crc32 = *uint32LE(header, central::kCrcOffset);
        entry.compressedSize = *uint32LE(header, central::kCompressedSizeOffset);
        entry.uncompressedSize = *uint32LE(header, central::kUncompressedSizeOffset);
        const uint16_t nameLength = *uint16LE(header, central::kNameLengthOffset);
        const uint16_t extraLength = *uint16LE(header, central::kExtraLengthOffset);
        const uint16_t commentLength = *uint16LE(header, central::kCommentLengthOffset);
        const uint32_t externalAttributes = *uint32LE(header, central::kExternalAttributesOffset);
        entry.localHeaderOffset = *uint32LE(header, central::kLocalHeaderOffsetOffset);

        // Name, extra field and comment follow the fixed header in this order. The comment is not
        // used, but it must be consumed or the next header would be read from the wrong place.
        const QByteArray nameBytes = reader.readExactly(nameLength);
        const QByteArray extra = reader.readExactly(extraLength);
        if (commentLength != 0) reader.readExactly(commentLength);

        utf8.resetState();
        const QString name = utf8.decode(nameBytes);
        if (utf8.hasError()) throw ArchiveError(ArchiveError::invalidArchiveEntry);
        // Noted before normalising, which drops the trailing slash that marks a folder.
        const bool endsWithSlash = name.endsWith(QLatin1Char('/'));
        entry.path = ArchivePaths::normalized(name);

        // Must come before the entry is stored, as limitEntryData() needs the real offset and
        // compressed size, not the markers.
        if (entry.compressedSize == kZip64Marker32 || entry.uncompressedSize == kZip64Marker32 ||
            entry.localHeaderOffset == kZip64Marker32)
            applyZip64(extra, entry);
        // Either sign is enough: some archives mark a folder by the slash in its name, others by
        // the DOS attribute.
        entry.isDirectory = endsWithSlash || (externalAttributes & kDosDirectoryAttribute) != 0;

        // Duplicates are judged by lookup key, the same one entry() searches with, so two names
        // that share a key are refused even if their spelling differs.
        const QString key = lookupKey(entry.path);
        if (index.byPath.contains(key)) throw ArchiveError(ArchiveError::duplicateEntryFailure);
        // The list's size before the append is the position the new entry will get, so these two
        // lines must stay in this order.
        index.byPath.insert(key, index.entries.size());
        index.entries.append(std::move(entry));
    }
    // Needs the complete list, because the entry that follows in the file may come anywhere in the
    // directory.
    limitEntryData(index.entries);
    return index;
}

}  // namespace nuvra
