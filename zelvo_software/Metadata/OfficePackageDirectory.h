#pragma once

#include <QString>

#include "FileService/Zip/ZIPArchiveIndex.h"

namespace nuvra {

class FileHandle;

// The central directory of an office package (a ZIP file), read and checked without writing anything:
// entry names normalised and unique (ZIP reader), at most as many entries and as many declared bytes as an
// extraction accepts, as many headers as the end record counts, and the local headers as a reader that
// streams the package meets them (OfficeLocalEntries). Nothing here inflates an entry but one whose deflated
// bytes hold a local header's signature, so a package that would unpack to terabytes costs little more than
// one read of its bytes.
struct OfficePackageDirectory {
    ZIPArchiveIndex index;
    // The archive's comment or an entry's holds something; a rebuilt package carries none.
    bool commented = false;

    // Throws ZIPArchiveReaderError, ArchiveError (invalid names, duplicates, extractionLimitExceeded) or
    // SystemError, as the ZIP reader does.
    static OfficePackageDirectory read(const QString& path);
    static OfficePackageDirectory read(FileHandle& file);

    // True when a file entry of that part name is present; letter case ignored, as package part names are.
    bool containsPart(const QString& partName) const;

    // The most that "[Content_Types].xml" or "_rels/.rels" may hold; they are read into memory.
    static constexpr qint64 kMaximumReferenceDocumentSize = 16 * 1024 * 1024;

    // An entry of `file` (this directory's package) inflated whole and checked. Throws
    // ArchiveError::metadataSanitizationFailed past kMaximumReferenceDocumentSize, else as the ZIP reader.
    static QByteArray referenceDocument(const ZIPArchiveEntry& entry, FileHandle& file);
};

}  // namespace nuvra
