#include "Metadata/OfficeLocalEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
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
    bool zip64 = false;  // the header carries a zip64 block, so its data descriptor has 64-bit sizes
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
    bool holdsDescriptor = false;  // a data descriptor's signature lies in the data
};

// The compressed size of a local header's zip64 block (which holds the uncompressed size first), or nothing.
std::optional<uint64_t> zip64CompressedSize(QByteArrayView extra) {
    for (qsizetype at = 0; extra.size() - at >= zf::kExtraHeaderSize;) {
        const uint16_t id = *uint16LE(extra, at);
        const uint16_t length = *uint16LE(extra, at + 2);
        if (id == zf::kZip64ExtraId) {
            if (length < zf::kZip64LocalExtraDataSize) return std::nullopt;
            return uint64LE(extra, at + zf::kExtraHeaderSize + 8);
        }
        at += zf::kExtraHeaderSize + length;
    }
    return std::nullopt;
}

// Reads the entry's local header; it must name the part the directory names, decoded as the index decodes.
LocalEntry localEntry(FileHandle& file, const ZIPArchiveEntry& entry) {
    LocalEntry local{&entry};
    local.dataStart = entry.dataOffset(file);
    local.dataEnd = local.dataStart + std::min(entry.compressedSize, UINT64_MAX - local.dataStart);
    file.seek(entry.localHeaderOffset);
    const QByteArray header = file.readExactly(qint64(local.dataStart - entry.localHeaderOffset));
    // Read twice (here and for the data's start): a file changed between the two holds other lengths.
    if (header.size() < qsizetype(zf::local::kSize)) fail(ZIPArchiveReaderError::invalidLocalHeader);
    const uint16_t nameLength = *uint16LE(header, zf::local::kNameLengthOffset);
    if (header.size() < qsizetype(zf::local::kSize) + nameLength) fail(ZIPArchiveReaderError::invalidLocalHeader);
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString name = utf8.decode(QByteArrayView(header).sliced(zf::local::kSize, nameLength));
    if (utf8.hasError() || ArchivePaths::normalized(name) != entry.path)
        fail(ZIPArchiveReaderError::invalidLocalHeader);
    local.flags = *uint16LE(header, zf::local::kFlagsOffset);
    local.method = *uint16LE(header, zf::local::kMethodOffset);
    local.compressedSize = *uint32LE(header, zf::local::kCompressedSizeOffset);
    const std::optional<uint64_t> zip64Size =
        zip64CompressedSize(QByteArrayView(header).sliced(zf::local::kSize + nameLength));
    local.zip64 = zip64Size.has_value();
    if (local.compressedSize == zf::kZip64Marker32) local.compressedSize = zip64Size.value_or(zf::kZip64Marker32);
    return local;
}

// Calls `found` with the offset and the value of each local header or data descriptor signature before
// `end`, in order.
template <typename Found>
void forEachSignature(FileHandle& file, uint64_t end, Found&& found) {
    constexpr uint64_t kChunk = 1 << 20;
    constexpr qsizetype kSignatureSize = 4;
    for (uint64_t at = 0; at < end; at += kChunk) {
        throwIfCancelled();
        const uint64_t own = std::min(end - at, kChunk);
        // Three bytes more, so that a signature cut by the chunk's end is seen whole.
        const uint64_t length = std::min<uint64_t>(own + uint64_t(kSignatureSize - 1), file.size() - at);
        file.seek(at);
        const QByteArray bytes = file.readExactly(qint64(length));
        for (qsizetype i = bytes.indexOf("PK"); i >= 0 && uint64_t(i) < own; i = bytes.indexOf("PK", i + 1)) {
            if (bytes.size() - i < kSignatureSize) break;
            const uint32_t signature = *uint32LE(bytes, i);
            if (signature == zf::local::kSignature || signature == zf::descriptor::kSignature)
                found(at + uint64_t(i), signature);
        }
    }
}

// A reader that streams the package ends the entry where the directory ends it and goes on from its next
// listed header: its local header gives the directory's method and size (none, when a data descriptor follows
// the data), its data reads whole as listed, its deflate stream ends with its last listed byte, and stored data
// followed by a descriptor holds no other descriptor's signature (such a reader ends it at the first whose
// CRC-32 fits); a signed descriptor of the entry's CRC-32 follows the data, which that reader consumes whole
// (64-bit sizes when the local header has a zip64 block), before `next`.
void requireEndsAsListed(FileHandle& file, const LocalEntry& local, uint64_t next) {
    const ZIPArchiveEntry& entry = *local.entry;
    const bool sizesAfter = (local.flags & zf::kFlagDataDescriptor) != 0;
    if (local.method != entry.compressionMethod ||
        (local.compressedSize != entry.compressedSize && !(sizesAfter && local.compressedSize == 0)))
        fail(ZIPArchiveReaderError::invalidLocalHeader);
    if (sizesAfter) {
        if (local.method == zf::kMethodStored && local.holdsDescriptor)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        const qsizetype size = local.zip64 ? zf::descriptor::kZip64Size : zf::descriptor::kSize;
        if (local.dataEnd > next || next - local.dataEnd < uint64_t(size))
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
        file.seek(local.dataEnd);
        const QByteArray descriptor = file.readExactly(size);
        if (uint32LE(descriptor, 0) != zf::descriptor::kSignature || uint32LE(descriptor, 4) != entry.crc32)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);
    }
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
    std::optional<std::size_t> lastHolder;
    forEachSignature(file, directoryOffset, [&](uint64_t at, uint32_t signature) {
        while (next < listed.size() && listed[next].dataEnd <= at) ++next;
        const bool inData = next < listed.size() && at >= listed[next].dataStart;
        if (signature == zf::descriptor::kSignature) {
            if (inData) listed[next].holdsDescriptor = true;
            return;
        }
        if (next == listed.size() || at < listed[next].entry->localHeaderOffset)
            fail(ZIPArchiveReaderError::invalidCentralDirectory);  // a part the directory does not list
        if (inData) lastHolder = next;
    });
    // A reader that streams the package reaches a local header inside an entry's data only when that entry, or
    // one before it, ends elsewhere than listed.
    if (!lastHolder) return;
    for (std::size_t i = 0; i <= *lastHolder; ++i) {
        const uint64_t following = i + 1 < listed.size() ? listed[i + 1].entry->localHeaderOffset : directoryOffset;
        requireEndsAsListed(file, listed[i], std::min(following, directoryOffset));
    }
}

}  // namespace nuvra
