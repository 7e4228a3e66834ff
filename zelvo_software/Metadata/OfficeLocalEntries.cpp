#include "Metadata/OfficeLocalEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "Core/CancellationToken.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

namespace {

namespace zf = zipformat;

[[noreturn]] void fail(ZIPArchiveReaderError::Code code) { throw ZIPArchiveReaderError(code); }

// What a listed entry's own local header says, and where its data lies.
struct LocalEntry {
    const ZIPArchiveEntry* entry = nullptr;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint64_t compressedSize = 0;
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
    bool holdsSignature = false;  // a local header signature lies in its data
};

// The compressed size of a zip64 block of a local header, which holds the uncompressed size first; the marker
// when there is none.
uint64_t zip64CompressedSize(QByteArrayView extra) {
    for (qsizetype at = 0; extra.size() - at >= zf::kExtraHeaderSize;) {
        const uint16_t id = *uint16LE(extra, at);
        const uint16_t length = *uint16LE(extra, at + 2);
        if (id == zf::kZip64ExtraId && length >= zf::kZip64LocalExtraDataSize)
            return uint64LE(extra, at + zf::kExtraHeaderSize + 8).value_or(zf::kZip64Marker32);
        at += zf::kExtraHeaderSize + length;
    }
    return zf::kZip64Marker32;
}

// Reads the entry's local header; it must name the part the directory names, decoded as the index decodes.
LocalEntry localEntry(FileHandle& file, const ZIPArchiveEntry& entry) {
    LocalEntry local{&entry};
    local.dataStart = entry.dataOffset(file);
    local.dataEnd = local.dataStart + std::min(entry.compressedSize, UINT64_MAX - local.dataStart);
    file.seek(entry.localHeaderOffset);
    const QByteArray header = file.readExactly(qint64(local.dataStart - entry.localHeaderOffset));
    const uint16_t nameLength = *uint16LE(header, zf::local::kNameLengthOffset);
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString name = utf8.decode(QByteArrayView(header).sliced(zf::local::kSize, nameLength));
    if (utf8.hasError() || ArchivePaths::normalized(name) != entry.path)
        fail(ZIPArchiveReaderError::invalidLocalHeader);
    local.flags = *uint16LE(header, zf::local::kFlagsOffset);
    local.method = *uint16LE(header, zf::local::kMethodOffset);
    local.compressedSize = *uint32LE(header, zf::local::kCompressedSizeOffset);
    if (local.compressedSize == zf::kZip64Marker32)
        local.compressedSize = zip64CompressedSize(QByteArrayView(header).sliced(zf::local::kSize + nameLength));
    return local;
}

// Calls `found` with the offset of each local header signature before `end`, in order.
template <typename Found>
void forEachSignature(FileHandle& file, uint64_t end, Found&& found) {
    constexpr uint64_t kChunk = 1 << 20;
    const QByteArray signature("PK\x03\x04", 4);
    for (uint64_t at = 0; at < end; at += kChunk) {
        throwIfCancelled();
        const uint64_t own = std::min(end - at, kChunk);
        // Three bytes more, so that a signature cut by the chunk's end is seen whole.
        const uint64_t length = std::min<uint64_t>(own + uint64_t(signature.size() - 1), file.size() - at);
        file.seek(at);
        const QByteArray bytes = file.readExactly(qint64(length));
        for (qsizetype i = bytes.indexOf(signature); i >= 0 && uint64_t(i) < own; i = bytes.indexOf(signature, i + 1))
            found(at + uint64_t(i));
    }
}

// A reader that streams the package ends this entry where the directory ends it, and so reads past the
// signature in its data: stored data whose sizes stand in its local header, or a deflate stream that ends
// with its last listed byte. Stored data whose sizes follow it ends, for such a reader, at the first bytes
// that look like its data descriptor.
void requireReadPastWhole(FileHandle& file, const LocalEntry& local) {
    const ZIPArchiveEntry& entry = *local.entry;
    const bool sizesAfter = (local.flags & zf::kFlagDataDescriptor) != 0;
    if (local.method != entry.compressionMethod || (sizesAfter && local.method == zf::kMethodStored))
        fail(ZIPArchiveReaderError::invalidCentralDirectory);
    if (local.compressedSize != entry.compressedSize && !(sizesAfter && local.compressedSize == 0))
        fail(ZIPArchiveReaderError::invalidLocalHeader);
    if (entry.compressionMethod != zf::kMethodStored)
        ZipEntryDataReader::stream(entry, file, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk,
                                   [](QByteArrayView) {});
}

}  // namespace

void OfficeLocalEntries::requireAsListed(FileHandle& file, const ZIPArchiveIndex& index, uint64_t directoryOffset) {
    std::vector<LocalEntry> listed;
    listed.reserve(std::size_t(index.entries.size()));
    for (const ZIPArchiveEntry& entry : index.entries) {
        throwIfCancelled();
        listed.push_back(localEntry(file, entry));
    }
    std::sort(listed.begin(), listed.end(), [](const LocalEntry& a, const LocalEntry& b) {
        return a.entry->localHeaderOffset < b.entry->localHeaderOffset;
    });

    // The signatures come in order, as the entries are sorted: each lies in the first entry not ended before it.
    std::size_t next = 0;
    forEachSignature(file, directoryOffset, [&](uint64_t at) {
        while (next < listed.size() && listed[next].dataEnd <= at) ++next;
        if (next == listed.size() || at < listed[next].entry->localHeaderOffset)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);  // a part the directory does not list
        if (at >= listed[next].dataStart) listed[next].holdsSignature = true;
    });
    for (const LocalEntry& local : listed) {
        if (local.holdsSignature) requireReadPastWhole(file, local);
    }
}

}  // namespace nuvra
