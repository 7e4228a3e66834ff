#pragma once

#include "FileService/Planning/MetadataSanitizing.h"
#include "Metadata/MetadataFindings.h"

namespace nuvra {

// The metadata protection of the types our own code reads, in the calling process: office packages and
// sidecars. Every other type is none of its business (no findings, nothing scrubbed): pictures, PDF
// documents and movies are read by the worker programs (IsolatedMetadataSanitizer).
class LocalMetadataSanitizer final : public MetadataSanitizing {
public:
    std::optional<MetadataAuditEntry> auditEntry(const QString& filePath, const QString& archivePath,
                                                 MetadataProtectionMode mode) const override;
    bool carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const override;
    // As MetadataSanitizer::sanitizeMetadata for an office package; false for anything else.
    bool sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                          MetadataProtectionMode mode) const override;

private:
    static MetadataFindings findings(const QString& filePath, MetadataProtectionMode mode);
};

}  // namespace nuvra
