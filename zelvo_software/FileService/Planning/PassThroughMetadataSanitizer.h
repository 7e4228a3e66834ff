#pragma once

#include "FileService/Planning/MetadataSanitizing.h"

namespace nuvra {

// Detects nothing and scrubs nothing: every file is packed as the user left it.
class PassThroughMetadataSanitizer final : public MetadataSanitizing {
public:
    std::optional<MetadataAuditEntry> auditEntry(const QString&, const QString&,
                                                 MetadataProtectionMode) const override {
        return std::nullopt;
    }
    bool sanitizeMetadata(const QString&, const QString&, MetadataProtectionMode) const override { return false; }
};

}  // namespace nuvra
