#include "Metadata/MetadataAuditTexts.h"

#include <algorithm>

#include "Core/Localization.h"
#include "Core/TextUtilities.h"
#include "FileService/Files/ItemNames.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "FileService/Planning/SidecarLookupCache.h"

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

// A handled file that cannot be read is never listed as clean.
constexpr const char* kUncheckedLabel = NUVRA_TEXT("Üst Veri Denetlenemedi");
constexpr const char* kUncheckedAction =
    NUVRA_TEXT("Dosya okunamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.");
constexpr const char* kUncheckedAggressiveAction = NUVRA_TEXT(
    "Dosya okunamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.");

// The file reads, but not all of its metadata could be checked (what other readers see, what the rewrite
// would drop unread): saying it could not be read would be untrue.
constexpr const char* kPartlyCheckedAction =
    NUVRA_TEXT("Dosyanın üst verisi bütünüyle denetlenemedi; olduğu gibi arşivlenecek.");
constexpr const char* kPartlyCheckedAggressiveAction = NUVRA_TEXT(
    "Dosyanın üst verisi bütünüyle denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.");

// No program could be started to read the file: the file is not at fault.
constexpr const char* kUnstartedReaderAction =
    NUVRA_TEXT("Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.");
constexpr const char* kUnstartedReaderAggressiveAction =
    NUVRA_TEXT("Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; maksimum korumada "
               "arşivlenmeyecek ve paketleme durdurulacak.");

// A file that was read but cannot be copied clean keeps its labels: what it carries is known.
constexpr const char* kUncopyableAction = NUVRA_TEXT(
    "Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; olduğu gibi "
    "arşivlenecek.");
constexpr const char* kUncopyableAggressiveAction = NUVRA_TEXT(
    "Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; maksimum "
    "korumada arşivlenmeyecek ve paketleme durdurulacak.");

const KindTexts* kindOf(MetadataFileType type) {
    for (const KindTexts& kind : kKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

MetadataFindings MetadataAuditTexts::sidecarFindings(const QString& filePath, MetadataProtectionMode mode) {
    SidecarLookupCache cache;  // a fresh one per file: the audit lists each folder again
    if (mode == MetadataProtectionMode::aggressive && ItemNames::isMetadataSidecar(filePath, cache))
        return {{localized(kSidecarLabel)}};
    return {};
}

// What cannot be read shows that alone: labels read from part of a file prove nothing about the rest.
QStringList MetadataAuditTexts::labelsOf(const MetadataFindings& found) {
    return found.unreadable ? QStringList{localized(kUncheckedLabel)} : found.labels;
}

std::optional<MetadataAuditEntry> MetadataAuditTexts::uncheckedEntry(const QString& filePath, const QString& entryPath,
                                                                     MetadataProtectionMode mode, Unchecked why) {
    const KindTexts* kind = kindOf(MetadataFileTypes::typeOf(filePath));
    if (kind == nullptr || kind->type == MetadataFileType::sidecar) return std::nullopt;
    MetadataAuditEntry entry;
    entry.path = withoutControlCharacters(entryPath);
    entry.fileKind = kind->kindIsLocalized ? localized(kind->kind) : QString::fromLatin1(kind->kind);
    entry.detectedTags = {localized(kUncheckedLabel)};
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    switch (why) {
        case Unchecked::unreadableFile:
            entry.plannedAction = localized(aggressive ? kUncheckedAggressiveAction : kUncheckedAction);
            break;
        case Unchecked::checkedInPart:
            entry.plannedAction = localized(aggressive ? kPartlyCheckedAggressiveAction : kPartlyCheckedAction);
            break;
        case Unchecked::unstartedReader:
            entry.plannedAction = localized(aggressive ? kUnstartedReaderAggressiveAction : kUnstartedReaderAction);
            break;
    }
    return entry;
}

std::optional<MetadataAuditEntry> MetadataAuditTexts::entry(const QString& filePath, const QString& entryPath,
                                                            MetadataProtectionMode mode,
                                                            const MetadataFindings& found) {
    if (found.unreadable)
        return uncheckedEntry(filePath, entryPath, mode,
                              found.checkedInPart ? Unchecked::checkedInPart : Unchecked::unreadableFile);
    QStringList tags = labelsOf(found);
    if (tags.isEmpty()) return std::nullopt;
    const KindTexts* kind = kindOf(MetadataFileTypes::typeOf(filePath));
    if (kind == nullptr) return std::nullopt;
    const bool aggressive = mode == MetadataProtectionMode::aggressive;
    // Plain code-unit order, the same in every language.
    tags.removeDuplicates();
    std::sort(tags.begin(), tags.end());
    MetadataAuditEntry entry;
    entry.path = withoutControlCharacters(entryPath);
    entry.fileKind = kind->kindIsLocalized ? localized(kind->kind) : QString::fromLatin1(kind->kind);
    entry.detectedTags.assign(tags.cbegin(), tags.cend());
    if (found.uncopyable)
        entry.plannedAction = localized(aggressive ? kUncopyableAggressiveAction : kUncopyableAction);
    else
        entry.plannedAction = localized(aggressive ? kind->aggressiveAction : kind->action);
    return entry;
}

}  // namespace nuvra
