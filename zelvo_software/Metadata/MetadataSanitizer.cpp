/*
 * Answers audit questions through MetadataAuditEntries and writes scrubbed copies with the
 * scrubber for the file's type. sanitizeMetadata() first hands over what LocalMetadataSanitizer
 * handles, then stops in the disabled mode, then runs the detection, and only then calls
 * scrubWith() inside runScrubber(). The class holds no state, so detection runs afresh on each
 * call.
 */
#include "Metadata/MetadataSanitizer.h"

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/AuditedContent.h"
#include "Metadata/LocalMetadataSanitizer.h"
#include "Metadata/MetadataAuditEntries.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/ScrubberRun.h"
#include "Metadata/VideoReading.h"
#include "Models/ArchiveError.h"

namespace nuvra {

std::optional<MetadataAuditEntry> MetadataSanitizer::auditEntry(const QString& filePath, const QString& archivePath,
                                                                MetadataProtectionMode mode) const {
    return MetadataAuditEntries::entry(filePath, archivePath, mode);
}

bool MetadataSanitizer::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const {
    return MetadataAuditEntries::carriesMetadata(filePath, mode);
}

MetadataSanitizing::PackingAudit MetadataSanitizer::auditForPacking(const QString& filePath,
                                                                    MetadataProtectionMode mode) const {
    // Detection finishes before packingAudit() starts, since its answer is an argument; an
    // exception from it means no packing audit is made.
    return AuditedContent::packingAudit(filePath, carriesMetadata(filePath, mode));
}

bool MetadataSanitizer::sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                                         MetadataProtectionMode mode) const {
    // Comes before the disabled test, so for these files the mode, disabled included, is left to
    // LocalMetadataSanitizer.
    if (LocalMetadataSanitizer::handles(sourcePath))
        return LocalMetadataSanitizer().sanitizeMetadata(sourcePath, destinationPath, mode);
    // Must stay ahead of findings(), which would otherwise read the source even with protection
    // off.
    if (mode == MetadataProtectionMode::disabled) return false;
    // What cannot be read cannot be proven clean: the balanced mode packs it as it is, the maximum one stops.
    if (MetadataAuditEntries::findings(sourcePath, mode).unreadable)
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    // Reached by readable files without labels too, since only unreadable is tested above. The
    // lambda's references to the arguments hold because its result is returned from this same
    // call.
    return runScrubber([&] { return scrubWith(sourcePath, destinationPath, mode); });
}

bool MetadataSanitizer::scrubWith(const QString& sourcePath, const QString& destinationPath,
                                  MetadataProtectionMode mode) {
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    switch (MetadataFileTypes::typeOf(sourcePath)) {
        case MetadataFileType::picture:
            return sanitizeImage(sourcePath, destinationPath, aggressive);
        case MetadataFileType::pdf:
            return sanitizePdf(sourcePath, destinationPath);
        case MetadataFileType::movie:
            return VideoReading::installed().sanitize(sourcePath, destinationPath);
        case MetadataFileType::office:
        case MetadataFileType::sidecar:
        case MetadataFileType::none:
            break;
    }
    // No scrubber was chosen and nothing was written to destinationPath.
    return false;
}

}  // namespace nuvra
