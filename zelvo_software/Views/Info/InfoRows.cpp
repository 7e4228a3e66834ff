/*
 * Turns an archive item or an archive's metadata into the ordered rows of an information card.
 * Labels stay untranslated keys, which the card translates as it builds its labels, while values
 * are finished text, already formatted and translated here. Facts that may be missing are appended
 * after the fixed rows, so a missing one leaves no blank row behind.
 */
#include "Views/Info/InfoRows.h"

#include <QLocale>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Views/Browser/BrowserItemModel.h"

namespace nuvra {

namespace {

const char* compressionWord(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast:
            return NUVRA_TEXT("Hızlı");
        case CompressionLevel::normal:
            return NUVRA_TEXT("Normal");
        case CompressionLevel::max:
            return NUVRA_TEXT("Maksimum");
    }
    // Reached only by a level outside the three cases, which then reads as normal.
    return NUVRA_TEXT("Normal");
}

}  // namespace

QList<InfoRow> fileInfoRows(const ArchiveItem& item) {
    const DateFormatter& dates = sharedDateFormatter();
    QList<InfoRow> rows{
        {NUVRA_TEXT("Yol"), item.path},
        {NUVRA_TEXT("Boyut"), BrowserItemModel::sizeText(item)},
        {NUVRA_TEXT("Oluşturulma"), dates.string(item.createdAt)},
        {NUVRA_TEXT("Değiştirilme"), dates.string(item.modifiedAt)},
    };
    // The flags are isAlarming and wrapsAnywhere, in that order. An item without a hash keeps its
    // four fixed rows.
    if (!item.hash.isEmpty()) rows.append({NUVRA_TEXT("SHA-256"), item.hash, false, true});
    return rows;
}

const char* fileInfoKindLabel(const ArchiveItem& item) {
    return item.isDirectory ? NUVRA_TEXT("Klasör") : NUVRA_TEXT("Dosya");
}

QString fileInfoKindText(const ArchiveItem& item) { return localizedAs(fileInfoKindLabel(item), kItemKind); }

QList<InfoRow> archiveInfoRows(const ArchiveMetadata& meta, bool isEncrypted, const std::optional<QString>& archivePath,
                               Date now) {
    const DateFormatter& dates = sharedDateFormatter();
    // These seven rows are present for every archive. An optional flag that was not recorded
    // counts as false, so it shows the same word as one that is off.
    QList<InfoRow> rows{
        {NUVRA_TEXT("Dosya Sayısı"), localizedCount("%d dosya", meta.fileCount, QLocale().toString(meta.fileCount))},
        {NUVRA_TEXT("Orijinal Boyut"), sharedByteCountFormatter().string(meta.originalTotalSize)},
        {NUVRA_TEXT("Sıkıştırma"), localized(compressionWord(meta.compression))},
        {NUVRA_TEXT("Koruma"), localized(isEncrypted ? NUVRA_TEXT("Etkin") : NUVRA_TEXT("Yok"))},
        {NUVRA_TEXT("Gizli Bölüm"),
         localized(meta.isHiddenVolume.value_or(false) ? NUVRA_TEXT("Açık") : NUVRA_TEXT("Yok"))},
        {NUVRA_TEXT("Sahip onayı"),
         localized(meta.requiresBiometricUnlock.value_or(false) ? NUVRA_TEXT("Aktif") : NUVRA_TEXT("Kapalı"))},
        {NUVRA_TEXT("Oluşturulma"), dates.string(meta.createdAt)},
    };
    // The comparison is strict: a date equal to `now` is not yet red, one just before it is.
    if (meta.expirationDate)
        rows.append({NUVRA_TEXT("Son Kullanma"), dates.string(*meta.expirationDate), *meta.expirationDate < now});
    // A comment that is set but empty is treated like a missing one. The location below is tested
    // only for being set.
    if (meta.comment && !meta.comment->isEmpty()) rows.append({NUVRA_TEXT("İpucu"), *meta.comment});
    if (archivePath) rows.append({NUVRA_TEXT("Konum"), *archivePath});
    return rows;
}

QString archiveVersionBadge(const ArchiveMetadata& meta) { return QStringLiteral("v") + QString::number(meta.version); }

bool showsArchiveWarning(const std::optional<QString>& warningMessage) {
    return warningMessage && !warningMessage->isEmpty();
}

}  // namespace nuvra
