#include "Metadata/OfficePackageDirectory.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "FileService/ArchiveLimits.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/LittleEndian.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "FileService/Zip/ZipFormat.h"
#include "Metadata/MetadataFindings.h"
#include "Metadata/OfficeLocalEntries.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

namespace zf = zipformat;

struct DirectoryExtent {
    uint64_t offset = 0;
    uint64_t size = 0;
    bool commented = false;  // the end record's comment holds something
};

// Anything but white space and NULs: what a person or a program wrote there.
bool holdsText(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return !std::isspace(uchar(c)) && c != '\0'; });
}

// Where the end record (or its zip64 form) puts the central directory, found as the ZIP reader finds it:
// the last end record whose comment ends the file.
DirectoryExtent directoryExtent(FileHandle& file) {
    const uint64_t fileSize = file.size();
    const uint64_t tailSize = std::min<uint64_t>(fileSize, uint64_t(zf::end::kSize) + zf::kMaximumCommentLength);
    file.seek(fileSize - tailSize);
    const QByteArray tail = file.readExactly(qint64(tailSize));
    for (qsizetype at = tail.size() - zf::end::kSize; at >= 0; --at) {
        if (uint32LE(tail, at) != zf::end::kSignature) continue;
        if (at + zf::end::kSize + *uint16LE(tail, at + zf::end::kCommentLengthOffset) != tail.size()) continue;
        const bool commented = holdsText(QByteArrayView(tail).sliced(at + zf::end::kSize));
        DirectoryExtent extent{*uint32LE(tail, at + zf::end::kDirectoryOffsetOffset),
                               *uint32LE(tail, at + zf::end::kDirectorySizeOffset), commented};
        if (extent.offset != zf::kZip64Marker32 && extent.size != zf::kZip64Marker32 &&
            *uint16LE(tail, at + zf::end::kTotalEntriesOffset) != zf::kZip64Marker16)
            return extent;
        const uint64_t endAt = fileSize - tailSize + uint64_t(at);
        if (endAt < uint64_t(zf::zip64locator::kSize)) break;
        file.seek(endAt - zf::zip64locator::kSize);
        const QByteArray locator = file.readExactly(zf::zip64locator::kSize);
        const uint64_t recordAt = *uint64LE(locator, zf::zip64locator::kRecordOffsetOffset);
        if (recordAt > fileSize || fileSize - recordAt < uint64_t(zf::zip64end::kSize)) break;
        file.seek(recordAt);
        const QByteArray record = file.readExactly(zf::zip64end::kSize);
        if (uint32LE(record, 0) != zf::zip64end::kSignature) break;
        return {*uint64LE(record, zf::zip64end::kDirectoryOffsetOffset),
                *uint64LE(record, zf::zip64end::kDirectorySizeOffset), commented};
    }
    throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidEndOfCentralDirectory);
}

// The end record counts the directory's entries and gives its size; a reader that trusts the count sees
// fewer parts than one that walks the directory (Python, unzip and 7-Zip list them all). A package whose
// directory holds more headers than its count cannot be checked. Returns whether a header's comment holds
// something.
bool requireCountedDirectory(FileHandle& file, const ZIPArchiveIndex& index, const DirectoryExtent& extent) {
    if (extent.offset > file.size() || extent.size > file.size() - extent.offset)
        throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    // Header by header: the directory's declared size is the file's to choose.
    qsizetype headers = 0;
    bool commented = false;
    for (uint64_t at = 0; extent.size - at >= uint64_t(zf::central::kSize); ++headers) {
        if (headers > index.entries.size()) break;
        file.seek(extent.offset + at);
        const QByteArray header = file.readExactly(zf::central::kSize);
        if (uint32LE(header, 0) != zf::central::kSignature) break;
        const uint16_t commentLength = *uint16LE(header, zf::central::kCommentLengthOffset);
        at += uint64_t(zf::central::kSize) + *uint16LE(header, zf::central::kNameLengthOffset) +
              *uint16LE(header, zf::central::kExtraLengthOffset);
        if (commentLength > 0 && !commented && extent.size - std::min(at, extent.size) >= commentLength) {
            file.seek(extent.offset + at);
            commented = holdsText(file.readExactly(commentLength));
        }
        at += commentLength;
        if (at > extent.size) break;
    }
    if (headers != index.entries.size()) throw ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory);
    return commented;
}

OfficePackageDirectory checked(ZIPArchiveIndex index) {
    if (index.entries.size() > ArchiveLimits::maximumFileCount)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    uint64_t total = 0;
    for (const ZIPArchiveEntry& entry : index.entries) {
        if (entry.uncompressedSize > uint64_t(ArchiveLimits::maximumFileSize))
            throw ArchiveError(ArchiveError::extractionLimitExceeded);
        total += entry.uncompressedSize;  // each term is at most 4 GiB and there are at most 25,000
        if (total > uint64_t(ArchiveLimits::maximumTotalSize))
            throw ArchiveError(ArchiveError::extractionLimitExceeded);
    }
    return OfficePackageDirectory{std::move(index)};
}

}  // namespace

// Read straight from the file, not through the process-wide index cache: an audit of many documents would
// otherwise push the open vault's index out of it.
OfficePackageDirectory OfficePackageDirectory::read(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    return read(file);
}

OfficePackageDirectory OfficePackageDirectory::read(FileHandle& file) {
    OfficePackageDirectory directory = checked(ZIPArchiveIndex::load(file));
    const DirectoryExtent extent = directoryExtent(file);
    // The package reads by its directory; where other readers see other parts, its metadata cannot be
    // checked whole.
    try {
        directory.commented = requireCountedDirectory(file, directory.index, extent) || extent.commented;
        OfficeLocalEntries::requireAsListed(file, directory.index, extent.offset);
    } catch (const ZIPArchiveReaderError& error) {
        throw MetadataCheckedInPart(error.what());
    } catch (const ArchiveError& error) {
        // The data reader's: an entry that does not end where the directory ends it.
        if (error.code() == ArchiveError::cancelled) throw;
        throw MetadataCheckedInPart(error.what());
    }
    return directory;
}

QByteArray OfficePackageDirectory::referenceDocument(const ZIPArchiveEntry& entry, FileHandle& file) {
    if (entry.uncompressedSize > uint64_t(kMaximumReferenceDocumentSize))
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    QByteArray data;
    data.reserve(qsizetype(entry.uncompressedSize));
    ZipEntryDataReader::stream(entry, file, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk,
                               [&](QByteArrayView block) { data.append(block); });
    return data;
}

bool OfficePackageDirectory::containsPart(const QString& partName) const {
    const ZIPArchiveEntry* entry = index.entry(partName);
    return entry != nullptr && !entry->isDirectory;
}

}  // namespace nuvra
