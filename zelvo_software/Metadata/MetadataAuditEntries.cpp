#include "Metadata/MetadataAuditEntries.h"

#include "FileService/Planning/MetadataFileTypes.h"
#include "Metadata/MetadataAuditTexts.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/ScrubTrialAnswers.h"
#include "Metadata/VideoReading.h"

namespace nuvra {

MetadataFindings MetadataAuditEntries::findings(const QString& filePath, MetadataProtectionMode mode) {
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    switch (MetadataFileTypes::typeOf(filePath)) {
        case MetadataFileType::sidecar:
            return MetadataAuditTexts::sidecarFindings(filePath, mode);
        case MetadataFileType::picture:
            return imageMetadataFindings(filePath, aggressive);
        case MetadataFileType::pdf:
            return pdfMetadataFindings(filePath, true);
        case MetadataFileType::office:
            return officeMetadataFindings(filePath, aggressive);
        case MetadataFileType::movie:
            return VideoReading::installed().findings(filePath);
        case MetadataFileType::none:
            break;
    }
    return {};
}

QStringList MetadataAuditEntries::detectedTags(const QString& filePath, MetadataProtectionMode mode) {
    return MetadataAuditTexts::labelsOf(findings(filePath, mode));
}

bool MetadataAuditEntries::carriesMetadata(const QString& filePath, MetadataProtectionMode mode) {
    return !MetadataAuditTexts::labelsOf(findings(filePath, mode)).isEmpty();
}

std::optional<MetadataAuditEntry> MetadataAuditEntries::uncheckedEntry(const QString& filePath,
                                                                       const QString& entryPath,
                                                                       MetadataProtectionMode mode) {
    return MetadataAuditTexts::uncheckedEntry(filePath, entryPath, mode);
}

std::optional<MetadataAuditEntry> MetadataAuditEntries::entry(const QString& filePath, const QString& entryPath,
                                                              MetadataProtectionMode mode) {
    MetadataFindings found = findings(filePath, mode);
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    // What packing will do is what its scrub does with the file: a picture's copy is tried here, and an office
    // package's entries are read as its rewrite reads them.
    if (!found.unreadable && !found.labels.isEmpty() && !found.uncopyable) {
        const MetadataFileType type = MetadataFileTypes::typeOf(filePath);
        if (type == MetadataFileType::picture)
            found.uncopyable = !ScrubTrialAnswers::answer(filePath, int(mode),
                                                          [&] { return imageCanBeCleaned(filePath, aggressive); });
        else if (type == MetadataFileType::office)
            found.uncopyable = !ScrubTrialAnswers::answer(
                filePath, int(mode), [&] { return officeDocumentCanBeCleaned(filePath, aggressive); });
    }
    return MetadataAuditTexts::entry(filePath, entryPath, mode, found);
}

}  // namespace nuvra
