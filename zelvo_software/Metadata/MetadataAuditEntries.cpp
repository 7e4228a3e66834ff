/*
 * Picks the metadata detection by file type and turns its findings into labels, a yes/no answer or
 * a report entry. Nothing is kept here between calls, so each question about a file runs
 * findings() again. entry() goes further than the others: it may try a picture's scrub before
 * MetadataAuditTexts words the result.
 */
#include "Metadata/MetadataAuditEntries.h"

#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/LocalMetadataSanitizer.h"
#include "Metadata/MetadataAuditTexts.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/ScrubTrialAnswers.h"
#include "Metadata/VideoReading.h"

namespace nuvra {

MetadataFindings MetadataAuditEntries::findings(const QString& filePath, MetadataProtectionMode mode) {
    switch (MetadataFileTypes::typeOf(filePath)) {
        case MetadataFileType::picture:
            return imageMetadataFindings(filePath, mode == MetadataProtectionMode::aggressive);
        case MetadataFileType::pdf:
            return pdfMetadataFindings(filePath, true);
        case MetadataFileType::movie:
            return VideoReading::installed().findings(filePath);
        case MetadataFileType::office:
        case MetadataFileType::sidecar:
        case MetadataFileType::none:
            break;
    }
    // Types that break out of the switch end here, and this call takes the whole mode rather than
    // a flag.
    return LocalMetadataSanitizer::findings(filePath, mode);
}

QStringList MetadataAuditEntries::detectedTags(const QString& filePath, MetadataProtectionMode mode) {
    return MetadataAuditTexts::labelsOf(findings(filePath, mode));
}

bool MetadataAuditEntries::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) {
    // Asks labelsOf() rather than found.labels, so an unreadable file with an empty label list
    // still counts as carrying metadata.
    return !MetadataAuditTexts::labelsOf(findings(filePath, mode)).isEmpty();
}

std::optional<MetadataAuditEntry> MetadataAuditEntries::uncheckedEntry(const QString& filePath,
                                                                       const QString& entryPath,
                                                                       MetadataProtectionMode mode) {
    return MetadataAuditTexts::uncheckedEntry(filePath, entryPath, mode);
}

std::optional<MetadataAuditEntry> MetadataAuditEntries::entry(const QString& filePath, const QString& entryPath,
                                                              MetadataProtectionMode mode) {
    // Returns before the picture trial below, so these files never reach it.
    if (LocalMetadataSanitizer::handles(filePath)) return LocalMetadataSanitizer::entry(filePath, entryPath, mode);
    MetadataFindings found = findings(filePath, mode);
    // What packing will do is what its scrub does with the file: a picture's copy is tried here.
    if (!found.unreadable && !found.labels.isEmpty() && !found.uncopyable &&
        MetadataFileTypes::typeOf(filePath) == MetadataFileType::picture) {
        const bool aggressive = mode == MetadataProtectionMode::aggressive;
        // The answer is negated: a picture that can be cleaned leaves uncopyable false and keeps
        // its normal planned action. The mode goes along with the path because the trial itself
        // depends on it.
        found.uncopyable =
            !ScrubTrialAnswers::answer(filePath, int(mode), [&] { return imageCanBeCleaned(filePath, aggressive); });
    }
    return MetadataAuditTexts::entry(filePath, entryPath, mode, found);
}

}  // namespace nuvra
