#include "Metadata/OfficePackageDirectory.h"

#include "FileService/ArchiveLimits.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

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
    return checked(ZIPArchiveIndex::load(path));
}

OfficePackageDirectory OfficePackageDirectory::read(FileHandle& file) { return checked(ZIPArchiveIndex::load(file)); }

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
