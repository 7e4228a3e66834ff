#pragma once

#include "FileService/Planning/MetadataSanitizing.h"
#include "Metadata/MetadataFindings.h"

namespace nuvra {

// The metadata protection of the types our own code reads, in the calling process: office packages and
// sidecars. Every other type is none of its business (no findings, nothing scrubbed): pictures, PDF
// documents and movies are read by the worker programs (IsolatedMetadataSanitizer). The readers' own
// dispatch (MetadataSanitizer, MetadataAuditEntries) hands these types here too.
class LocalMetadataSanitizer final : public MetadataSanitizing {
public:
    // Whether the file is of a type read here: an office package or a sidecar, by its extension.
    static bool handles(const QString& filePath);
    // What the detection of an office package or a sidecar found; nothing for any other type. Never fails.
    static MetadataFindings findings(const QString& filePath, MetadataProtectionMode mode);
    // The entry of an office package or a sidecar with findings (an office package's rewrite tried), or none.
    static std::optional<MetadataAuditEntry> entry(const QString& filePath, const QString& archivePath,
                                                   MetadataProtectionMode mode);

    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override;
    bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const override;
    // carriesMetadata(), and the digest of a file it read and found without any (AuditedContent).
    PackingAudit auditForPacking(const QString& filePath, MetadataProtectionMode mode) const override;
    // As MetadataSanitizer::sanitizeMetadata for an office package; false for anything else.
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode mode) const override;
};

}  // namespace nuvra
