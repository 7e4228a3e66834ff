#include "Metadata/MetadataAuditEntries.h"

#include <algorithm>

#include "Core/Localization.h"
#include "Core/TextUtilities.h"
#include "FileService/ItemNames.h"
#include "FileService/MetadataFileTypes.h"
#include "FileService/SidecarLookupCache.h"
#include "Metadata/OfficeMetadata.h"
#include "Metadata/PdfMetadata.h"
#include "Metadata/PictureMetadata.h"
#include "Metadata/VideoMetadata.h"

namespace nuvra {

namespace {

struct KindTexts {
    MetadataFileType type;
    const char* kind;
    bool kindIsLocalized;
    const char* action;            // every mode but the aggressive one
    const char* aggressiveAction;  // the aggressive mode
};

// A sidecar has findings only in the aggressive mode, so its first action is never shown.
constexpr KindTexts kKinds[] = {
    {MetadataFileType::sidecar, NUVRA_TEXT("Yan Dosya"), true,
     NUVRA_TEXT("Bu üst veri yan dosyası arşive dahil edilmeyecek."),
     NUVRA_TEXT("Bu üst veri yan dosyası arşive dahil edilmeyecek.")},
    {MetadataFileType::picture, NUVRA_TEXT("Görsel"), true,
     NUVRA_TEXT("Görsel dosyanın üst veri alanları kayıpsız temizlenmeye çalışılacak; gerekirse yeniden kodlama "
                "uygulanacak."),
     NUVRA_TEXT("Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları "
                "temizlenecek.")},
    {MetadataFileType::pdf, "PDF", false, NUVRA_TEXT("PDF belge bilgileri temizlenerek dosya yeniden yazılacak."),
     NUVRA_TEXT("PDF belge bilgileri temizlenerek dosya yeniden yazılacak.")},
    {MetadataFileType::office, NUVRA_TEXT("Office Belgesi"), true,
     NUVRA_TEXT("OpenXML belge özellikleri ve özelleştirilmiş üst veri kayıtları kaldırılacak."),
     NUVRA_TEXT("OpenXML belge özellikleri, küçük resimler ve özelleştirilmiş üst veri kayıtları kaldırılacak.")},
    {MetadataFileType::movie, NUVRA_TEXT("Video"), true,
     NUVRA_TEXT("Video kapsayıcısının üst veri alanları temizlenerek dosya yeniden yazılacak."),
     NUVRA_TEXT("Video kapsayıcısının üst veri alanları temizlenerek dosya yeniden yazılacak.")},
};

constexpr const char* kSidecarLabel = NUVRA_TEXT("Üst Veri Yan Dosyası");

const KindTexts* kindOf(MetadataFileType type) {
    for (const KindTexts& kind : kKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

QStringList MetadataAuditEntries::detectedTags(const QString& filePath, MetadataProtectionMode mode) {
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    switch (MetadataFileTypes::typeOf(filePath)) {
        case MetadataFileType::sidecar: {
            SidecarLookupCache cache;  // a fresh one per file: the audit lists each folder again
            if (aggressive && ItemNames::isMetadataSidecar(filePath, cache)) return {localized(kSidecarLabel)};
            return {};
        }
        case MetadataFileType::picture:
            return imageMetadataTags(filePath, aggressive);
        case MetadataFileType::pdf:
            return pdfMetadataTags(filePath, true);
        case MetadataFileType::office:
            return officeMetadataTags(filePath, aggressive);
        case MetadataFileType::movie:
            return videoMetadataTags(filePath);
        case MetadataFileType::none:
            break;
    }
    return {};
}

std::optional<MetadataAuditEntry> MetadataAuditEntries::entry(const QString& filePath, const QString& entryPath,
                                                              MetadataProtectionMode mode) {
    QStringList tags = detectedTags(filePath, mode);
    if (tags.isEmpty()) return std::nullopt;
    const KindTexts* kind = kindOf(MetadataFileTypes::typeOf(filePath));
    if (kind == nullptr) return std::nullopt;

    // Plain code-unit order, the same in every language.
    tags.removeDuplicates();
    std::sort(tags.begin(), tags.end());
    MetadataAuditEntry entry;
    entry.path = withoutControlCharacters(entryPath);
    entry.fileKind = kind->kindIsLocalized ? localized(kind->kind) : QString::fromLatin1(kind->kind);
    entry.detectedTags.assign(tags.cbegin(), tags.cend());
    entry.plannedAction = localized(mode == MetadataProtectionMode::aggressive ? kind->aggressiveAction : kind->action);
    return entry;
}

}  // namespace nuvra
