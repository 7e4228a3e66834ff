#pragma once

#include "FileService/Planning/MetadataSanitizing.h"

namespace nuvra {

// The metadata protection of every handled type, in the calling process: each file's audit entry, and the
// scrubber chosen by the file's lower-cased extension (pictures, then PDF, then movies) writing the copy;
// office packages and sidecars as LocalMetadataSanitizer handles them. Movies are read with what the program installed (VideoReading): without the movie code,
// a movie is a file it cannot read. It lives in the readers' library, which only the worker programs link (their children
// answer IsolatedMetadataSanitizer's requests with it); the programs that hold keys never run it.
class MetadataSanitizer final : public MetadataSanitizing {
public:
    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override;
    bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const override;
    // carriesMetadata(), and the digest of a file it read and found without any (AuditedContent).
    PackingAudit auditForPacking(const QString& filePath, MetadataProtectionMode mode) const override;

    // False without reading the source in the disabled mode and for a type that has no scrubber (sidecars,
    // jpe, tif, heif, doc, no extension, ...); ArchiveError::metadataSanitizationFailed for a handled file
    // that cannot be read as its type or that its scrubber cannot read through; otherwise the scrubber's
    // answer, or its failure when the system refused it (SystemError, no disk space), it was cancelled or its
    // worker ended.
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode mode) const override;

private:
    static bool scrubWith(const QString& sourcePath, const QString& destinationPath, MetadataProtectionMode mode);
};

}  // namespace nuvra
