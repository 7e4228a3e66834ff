/*
 * Turns the wizard's draft and context into finished, localised texts for the review page,
 * changing neither. The draft supplies the passwords, switches and packaging mode; the context
 * supplies the staged files, carrier image, compression and metadata setting. The summary rows and
 * the security overview both pass the metadata setting through effectiveMetadataProtectionMode, so
 * they agree on whether protection applies.
 */
#include "Views/Wizard/ReviewRows.h"

#include <QFileInfo>
#include <algorithm>

#include "Core/DateFormatter.h"
#include "Views/Wizard/WizardRules.h"

namespace nuvra {

namespace {
// Named in the notice; the rest are counted.
constexpr qsizetype kNamedUnwrittenItems = 5;

// Shows the file name without its folders; the fallback is a localisation key and is translated
// here.
QString lastComponentOr(const std::optional<QString>& path, const char* fallback) {
    return path ? QFileInfo(*path).fileName() : localized(fallback);
}
}  // namespace

std::vector<ReviewRow> reviewSummaryRows(const PackagingDraft& draft, const WizardContext& context,
                                         VaultPackagingPreset preset) {
    std::vector<ReviewRow> rows;
    // Titles come in as keys and are translated here, while values have to arrive as finished
    // text.
    auto add = [&](const char* symbol, const char* title, QString value) {
        rows.push_back({QString::fromUtf8(symbol), localized(title), std::move(value)});
    };
    // The dots are a fixed text, so the row tells that a password is set but not how long it is.
    add("lock.fill", NUVRA_TEXT("Ana Parola"),
        draft.password.isEmpty() ? QStringLiteral("—") : QStringLiteral("••••••••"));
    add("key.fill", NUVRA_TEXT("Anahtar Dosya"), lastComponentOr(context.selectedKeyfile, NUVRA_TEXT("Yok")));
    // The typed password decides, not the staged files: with a password and nothing staged the row
    // still reads active, with a count of 0.
    const bool hiddenVolume = !draft.hiddenPassword.isEmpty();
    QString hiddenValue = localized(NUVRA_TEXT("Kapalı"));
    if (hiddenVolume && draft.packagingMode == PackagingMode::batch)
        hiddenValue = localized(NUVRA_TEXT("Toplu kasalarda yok"));
    else if (hiddenVolume)
        hiddenValue =
            localizedCount("Aktif — %d dosya", context.hiddenStagingURLs.size(), context.hiddenStagingURLs.size());
    add("eye.slash.fill", NUVRA_TEXT("Gizli Bölüm"), hiddenValue);
    add("photo", NUVRA_TEXT("Taşıyıcı Görsel"), lastComponentOr(context.carrierImageURL, NUVRA_TEXT("Yok")));
    // Raw values serve as localisation keys. The temporary UTF-8 array lives until the end of the
    // full expression, so the pointer stays valid during the call.
    add("slider.horizontal.3", NUVRA_TEXT("Şablon"), localized(rawValue(preset).toUtf8().constData()));
    add("archivebox.fill", NUVRA_TEXT("Sıkıştırma"),
        localized(rawValue(context.compressionLevel).toUtf8().constData()));
    add("touchid", NUVRA_TEXT("Sahip onayı"),
        localized(draft.requireTouchIDForUnlock ? NUVRA_TEXT("Aktif") : NUVRA_TEXT("Kapalı")));
    add("wand.and.stars", NUVRA_TEXT("Üst Veri Koruması"),
        localized(rawValue(effectiveMetadataProtectionMode(context.metadataProtectionMode)).toUtf8().constData()));
    add("square.stack.3d.up.fill", NUVRA_TEXT("Mod"), localized(rawValue(draft.packagingMode).toUtf8().constData()));
    if (draft.enableExpiration)
        add("clock.badge.exclamationmark", NUVRA_TEXT("İmha Tarihi"),
            sharedDateFormatter().string(draft.expirationDate));
    add("tray.full.fill", NUVRA_TEXT("Ana Dosyalar"),
        localizedCount(NUVRA_TEXT("%d öğe"), context.stagingURLs.size(), int(context.stagingURLs.size())));
    return rows;
}

std::optional<QString> unwrittenHiddenItemsText(const PackagingDraft& draft, const WizardContext& context) {
    const QStringList items = unwrittenHiddenItems(draft, context);
    if (items.isEmpty()) return std::nullopt;
    QStringList names;
    // first() must not be asked for more than the list holds, hence the minimum.
    for (const QString& item : items.first(std::min(items.size(), kNamedUnwrittenItems)))
        names << QFileInfo(item).fileName();
    // With 7 items, five are named and one more entry counts the other 2, while the sentence gives
    // the total of 7. With 5 or fewer nothing is added.
    const qsizetype unnamed = items.size() - names.size();
    if (unnamed > 0) names << localizedCount("%d öğe daha", unnamed, unnamed);
    return localizedCount(
        "Gizli bölüm parolası girilmediği için gizli bölüme eklenen %d öğe bu kasaya "
        "yazılmayacak: %@",
        items.size(), items.size(), names.join(QStringLiteral(", ")));
}

QStringList securityOverviewItems(const WizardContext& context, VaultPackagingPreset preset) {
    QStringList lines{localized(NUVRA_TEXT("Parola koruması ve bütünlük denetimi etkin")),
                      localized(NUVRA_TEXT("Güçlü anahtar üretimi kullanılır")),
                      localized(NUVRA_TEXT("Geçici dosyalar işlem sonrası otomatik silinir"))};
    if (preset == VaultPackagingPreset::quickShare)
        lines << localized(NUVRA_TEXT("Paylaşım modu 7 günlük süre sonu kullanır"));
    if (effectiveMetadataProtectionMode(context.metadataProtectionMode) != MetadataProtectionMode::disabled)
        lines << localized(NUVRA_TEXT("Üst veri temizliği paketleme sırasında uygulanır"));
    return lines;
}

}  // namespace nuvra
