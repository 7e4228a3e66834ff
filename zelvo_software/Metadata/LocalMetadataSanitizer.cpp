/*
 * Detects and removes metadata in office packages and sidecars within the calling process,
 * choosing the reader by the file's type. findings() is the common base: the audit entry, the
 * yes-or-no check and the scrub's readability test all start from it, so they judge a file alike.
 * Sidecars are only reported, while office packages can also be rewritten into a clean copy.
 */
#include "Metadata/LocalMetadataSanitizer.h"

#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/AuditedContent.h"
#include "Metadata/MetadataAuditTexts.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/ScrubTrialAnswers.h"
#include "Metadata/ScrubberRun.h"
#include "Models/ArchiveError.h"

namespace nuvra {

bool LocalMetadataSanitizer::handles(const QString& filePath) {
    const MetadataFileType type = MetadataFileTypes::typeOf(filePath);
    return type == MetadataFileType::office || type == MetadataFileType::sidecar;
}

MetadataFindings LocalMetadataSanitizer::findings(const QString& filePath, MetadataProtectionMode mode) {
    switch (MetadataFileTypes::typeOf(filePath)) {
        case MetadataFileType::sidecar:
            return MetadataAuditTexts::sidecarFindings(filePath, mode);
        case MetadataFileType::office:
            // The office reader knows two strengths only: every mode but aggressive goes in as
            // false.
            return officeMetadataFindings(filePath, mode == MetadataProtectionMode::aggressive);
        case MetadataFileType::picture:
        case MetadataFileType::pdf:
        case MetadataFileType::movie:
        case MetadataFileType::none:
            // The other types are listed rather than caught by a default, so a compiler that
            // checks switches can point here when a type is added.
            break;
    }
    return {};
}

std::optional<MetadataAuditEntry> LocalMetadataSanitizer::auditEntry(const QString& filePath,
                                                                     const QString& archivePath,
                                                                     MetadataProtectionMode mode) const {
    return entry(filePath, archivePath, mode);
}

std::optional<MetadataAuditEntry> LocalMetadataSanitizer::entry(const QString& filePath, const QString& archivePath,
                                                                MetadataProtectionMode mode) {
    MetadataFindings found = findings(filePath, mode);
    // What packing will do is what its rewrite does: the package's entries are read as it reads them.
    if (!found.unreadable && !found.labels.isEmpty() && !found.uncopyable &&
        MetadataFileTypes::typeOf(filePath) == MetadataFileType::office) {
        const bool aggressive = mode == MetadataProtectionMode::aggressive;
        // The trial answers whether the document can be cleaned, so its result is negated. It runs
        // only for a readable office file with labels that is not yet marked uncopyable; elsewhere
        // it could not change the entry.
        found.uncopyable = !ScrubTrialAnswers::answer(filePath, int(mode),
                                                      [&] { return officeDocumentCanBeCleaned(filePath, aggressive); });
    }
    return MetadataAuditTexts::entry(filePath, archivePath, mode, found);
}

bool LocalMetadataSanitizer::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) const {
    // The labels alone decide: an unreadable file counts as carrying metadata only if labelsOf()
    // gives it a label.
    return !MetadataAuditTexts::labelsOf(findings(filePath, mode)).isEmpty();
}

MetadataSanitizing::PackingAudit LocalMetadataSanitizer::auditForPacking(const QString& filePath,
                                                                         MetadataProtectionMode mode) const {
    return AuditedContent::packingAudit(filePath, carriesMetadata(filePath, mode));
}

bool LocalMetadataSanitizer::sanitizeMetadata(const QString& sourcePath, const QString& destinationPath,
                                              MetadataProtectionMode mode) const {
    // Both early returns come before the source is read or the destination touched, so false here
    // means no copy was written.
    if (mode == MetadataProtectionMode::disabled) return false;
    if (MetadataFileTypes::typeOf(sourcePath) != MetadataFileType::office) return false;
    // What cannot be read cannot be proven clean: the balanced mode packs it as it is, the maximum one stops.
    if (findings(sourcePath, mode).unreadable) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return runScrubber([&] {
        return sanitizeOfficeDocument(sourcePath, destinationPath, mode == MetadataProtectionMode::aggressive);
    });
}

}  // namespace nuvra
