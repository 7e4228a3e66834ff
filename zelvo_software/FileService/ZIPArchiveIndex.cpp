/*
 * Builds an in-memory index of a ZIP archive from its central directory, without following the
 * local header offsets. Loading searches the end of the file for the end record, takes the
 * directory's position and entry count from it or from the zip64 record, then decodes the headers
 * one after another. Entries stay in directory order, and a map from folded path to position in
 * that list serves lookups. A malformed directory, an undecodable name or two paths that fold
 * alike end the load with an exception, so no partial index is returned.
 */
#include "FileService/ZIPArchiveIndex.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "Core/CancellationToken.h"
#include "FileService/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/LittleEndian.h"
#include "FileService/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr qsizetype kEndRecordSize = 22;
constexpr qsizetype kTailSize = kEndRecordSize + 0xFFFF;  // the end record and the longest comment
constexpr qsizetype kCentralHeaderSize = 46;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;

[[noreturn]] void fail(ZIPArchiveReaderError::Code code) { throw ZIPArchiveReaderError(code); }

// Reads the directory front to back through one buffer, so that a directory of many small headers
// costs a few large reads instead of three small ones per entry.
class SequentialReader {
public:
    explicit SequentialReader(FileHandle& file) : m_file(file), m_buffer(64 * 1024, Qt::Uninitialized) {}

    qsizetype read(char* out, qsizetype count) {
        qsizetype done = 0;
        while (done < count) {
            if (m_position == m_length) {
                // The buffer is empty here, so reading straight into the destination skips no
                // buffered bytes.
                if (count - done >= m_buffer.size()) return done + m_file.read(out + done, count - done);
                m_length = m_file.read(m_buffer.data(), m_buffer.size());
                m_position = 0;
                if (m_length == 0) break;
            }
            // A request may straddle a refill: with 10 bytes left, a 46-byte header takes those
            // 10, refills, then takes 36.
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
    FileHandle& m_file;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qsizetype m_length = 0;
};

struct DirectoryLocation {
    uint64_t totalEntries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

DirectoryLocation locateDirectory(FileHandle& file, uint64_t fileSize, const CancellationToken& token) {
    if (fileSize < uint64_t(kEndRecordSize)) throw ArchiveError(ArchiveError::invalidArchiveState);
    const qsizetype tailSize = qsizetype(std::min<uint64_t>(fileSize, kTailSize));
    const uint64_t tailStart = fileSize - uint64_t(tailSize);
    file.seek(tailStart);
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize) throw ArchiveError(ArchiveError::invalidArchiveState);

    // The last record whose comment ends exactly at the end of the file.
    qsizetype found = -1;
    // Searches backwards because the signature may also occur by chance in other bytes; the
    // comment length must account for everything that follows. In a 1000-byte file with a 10-byte
    // comment the record is accepted at 968, as 968 + 22 + 10 = 1000.
    for (qsizetype p = tailSize - kEndRecordSize; p >= 0; --p) {
        token.throwIfCancelled();
        if (uint32LE(tail, p) != kEndSignature) continue;
        const auto commentLength = uint16LE(tail, p + 20);
        if (commentLength && p + kEndRecordSize + *commentLength == tailSize) {
            found = p;
            break;
        }
    }
    if (found < 0) fail(ZIPArchiveReaderError::endOfCentralDirectoryNotFound);
    const QByteArrayView end = QByteArrayView(tail).sliced(found, kEndRecordSize);
    const uint64_t endOffset = tailStart + uint64_t(found);

    if (*uint16LE(end, 4) != 0 || *uint16LE(end, 6) != 0) fail(ZIPArchiveReaderError::unsupportedMultiDiskArchive);
    const uint16_t entriesOnDisk = *uint16LE(end, 8);
    DirectoryLocation location{*uint16LE(end, 10), *uint32LE(end, 12), *uint32LE(end, 16)};

    // A field filled with ones means the real value did not fit and stands in the zip64 record,
    // found through the locator directly before the end record.
    if (entriesOnDisk == 0xFFFF || location.totalEntries == 0xFFFF || location.size == 0xFFFFFFFFu ||
        location.offset == 0xFFFFFFFFu) {
        // The locator takes 20 bytes, so a smaller offset would wrap in the subtraction below.
        if (endOffset < 20) fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        file.seek(endOffset - 20);
        const QByteArray locator = file.read(20);
        if (locator.size() != 20 || uint32LE(locator, 0) != kZip64LocatorSignature || uint32LE(locator, 4) != 0u ||
            uint32LE(locator, 16) != 1u)
            fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        const uint64_t recordOffset = *uint64LE(locator, 8);
        if (recordOffset > fileSize) fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        file.seek(recordOffset);
        const QByteArray record = file.read(56);
        // The size test comes first so that the fields dereferenced after it exist. The record's
        // own size field leaves out its first 12 bytes, hence at least 56 - 12 = 44.
        if (record.size() != 56 || uint32LE(record, 0) != kZip64EndSignature || *uint64LE(record, 4) < 44 ||
            uint32LE(record, 16) != 0u || uint32LE(record, 20) != 0u)
            fail(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
        // All three values are replaced, including those that did fit the end record.
        location = {*uint64LE(record, 32), *uint64LE(record, 40), *uint64LE(record, 48)};
    }

    // Each value is compared alone first; otherwise a huge offset and size could wrap to a small
    // sum and pass.
    if (location.offset > fileSize || location.size > fileSize || location.offset + location.size > fileSize)
        fail(ZIPArchiveReaderError::invalidCentralDirectory);
    if (location.totalEntries > uint64_t(ZIPArchiveIndex::kMaximumEntries))
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    return location;
}

// Fills the sizes and the offset whose 32-bit fields hold 0xFFFFFFFF from the zip64 extra block.
void applyZip64(const QByteArray& extra, ZIPArchiveEntry& entry) {
    constexpr uint64_t marker = 0xFFFFFFFFu;
    qsizetype at = 0;
    while (at < extra.size()) {
        const auto id = uint16LE(extra, at);
        const auto length = uint16LE(extra, at + 2);
        // Each block is a 2-byte id, a 2-byte length and that many bytes, which must all lie
        // within the extra data.
        if (!id || !length || extra.size() - (at + 4) < qsizetype(*length))
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        if (*id == 0x0001) {
            qsizetype cursor = at + 4;
            auto next = [&](uint64_t& field) {
                const auto value = uint64LE(extra, cursor);
                if (!value) fail(ZIPArchiveReaderError::invalidCentralDirectory);
                field = *value;
                cursor += 8;
            };
            // The block holds values only for the saturated fields, in this order, so the order of
            // these lines matters. If just the offset is saturated, its value is the first 8 bytes
            // of the block.
            if (entry.uncompressedSize == marker) next(entry.uncompressedSize);
            if (entry.compressedSize == marker) next(entry.compressedSize);
            if (entry.localHeaderOffset == marker) next(entry.localHeaderOffset);
            return;
        }
        at += 4 + *length;
    }
    // Without a zip64 block the marker would pass for a real size or offset.
    fail(ZIPArchiveReaderError::invalidCentralDirectory);
}

}  // namespace

// Insertion and lookup must share this folding: "Docs/A.txt" and "docs/a.TXT" get one key, as do
// composed and decomposed accents.
QString ZIPArchiveIndex::lookupKey(const QString& normalizedPath) {
    return normalizedPath.toLower().normalized(QString::NormalizationForm_C);
}

// The pointer refers into `entries`, so it holds only while that list is alive and unchanged; null
// means no such path.
const ZIPArchiveEntry* ZIPArchiveIndex::entry(const QString& normalizedPath) const {
    const auto it = byPath.constFind(lookupKey(normalizedPath));
    return it == byPath.cend() ? nullptr : &entries[*it];
}

ZIPArchiveIndex ZIPArchiveIndex::load(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    return load(file);
}

ZIPArchiveIndex ZIPArchiveIndex::load(FileHandle& file) {
    const CancellationToken token = CancellationToken::current();
    const DirectoryLocation location = locateDirectory(file, file.size(), token);

    ZIPArchiveIndex index;
    if (location.totalEntries == 0) return index;
    // The count is only the archive's claim, so the memory set aside up front is capped; the lists
    // still grow beyond it.
    const qsizetype reserve = qsizetype(std::min<uint64_t>(location.totalEntries, 10000));
    index.entries.reserve(reserve);
    index.byPath.reserve(reserve);

    file.seek(location.offset);
    // The reader fetches ahead of what it hands out, so the handle must be positioned before this
    // and not be used by others during the loop.
    SequentialReader reader(file);
    // Stateless makes a sequence cut off at the end of a name an error, and a leading byte order
    // mark is kept as a character instead of dropped.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    for (uint64_t i = 0; i < location.totalEntries; ++i) {
        token.throwIfCancelled();
        char raw[kCentralHeaderSize];
        const QByteArrayView header(raw, reader.read(raw, kCentralHeaderSize));
        if (header.size() != kCentralHeaderSize || uint32LE(header, 0) != kCentralHeaderSignature)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        ZIPArchiveEntry entry;
        entry.compressionMethod = *uint16LE(header, 10);
        entry.crc32 = *uint32LE(header, 16);
        entry.compressedSize = *uint32LE(header, 20);
        entry.uncompressedSize = *uint32LE(header, 24);
        const uint16_t nameLength = *uint16LE(header, 28);
        const uint16_t extraLength = *uint16LE(header, 30);
        const uint16_t commentLength = *uint16LE(header, 32);
        const uint32_t externalAttributes = *uint32LE(header, 38);
        entry.localHeaderOffset = *uint32LE(header, 42);

        const QByteArray nameBytes = reader.readExactly(nameLength);
        const QByteArray extra = reader.readExactly(extraLength);
        // The comment is not kept, but must be consumed for the next read to start at the next
        // header.
        if (commentLength != 0) reader.readExactly(commentLength);

        utf8.resetState();
        const QString name = utf8.decode(nameBytes);
        if (utf8.hasError()) throw ArchiveError(ArchiveError::invalidArchiveEntry);
        // Taken from the name as stored, before normalization produces the path.
        const bool endsWithSlash = name.endsWith(QLatin1Char('/'));
        entry.path = FileService::normalizedArchivePath(name);

        if (entry.compressedSize == 0xFFFFFFFFu || entry.uncompressedSize == 0xFFFFFFFFu ||
            entry.localHeaderOffset == 0xFFFFFFFFu)
            applyZip64(extra, entry);
        // 0x10 is the MS-DOS directory attribute, which marks folders whose names lack the slash.
        entry.isDirectory = endsWithSlash || (externalAttributes & 0x10) != 0;

        const QString key = lookupKey(entry.path);
        if (index.byPath.contains(key)) throw ArchiveError(ArchiveError::duplicateEntryFailure);
        // The size before the append is the position the entry is about to get, so this must come
        // first.
        index.byPath.insert(key, index.entries.size());
        index.entries.append(std::move(entry));
    }
    return index;
}

}  // namespace nuvra
