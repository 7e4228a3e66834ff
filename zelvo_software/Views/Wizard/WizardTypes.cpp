/*
 * Turns numbers into steps, steps and presets into text keys, and presets into packaging choices
 * and back. The functions keep no state and write to no store. applyPreset works on its own copy
 * of the choices, and presetMatching uses it to compare the given choices with the balanced ones,
 * so the balanced values stand in one place.
 */
#include "Views/Wizard/WizardTypes.h"

namespace nuvra {

namespace {
// Seven days, the quick-share preset's lifetime.
constexpr double kQuickShareLifetimeSeconds = 604800.0;
}  // namespace

// The bounds are the first and last values of the enum and must move with it; the check comes
// before the cast, so 4 or -1 gives no step.
std::optional<ArchiveWizardStep> wizardStepFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<ArchiveWizardStep>(rawValue);
}

const char* wizardStepTitleKey(ArchiveWizardStep step) {
    switch (step) {
        case ArchiveWizardStep::security: return NUVRA_TEXT("Güvenlik");
        case ArchiveWizardStep::advanced: return NUVRA_TEXT("Gelişmiş");
        case ArchiveWizardStep::appearance: return NUVRA_TEXT("Paketleme");
        case ArchiveWizardStep::review: return NUVRA_TEXT("Özet");
    }
    // Reached only by a value outside the enum, since each named step returns above.
    return "";
}

const char* presetDetailKey(VaultPackagingPreset preset) {
    switch (preset) {
        case VaultPackagingPreset::balanced: return NUVRA_TEXT("Hız, boyut ve gizlilik için varsayılan güvenli ayarlar.");
        case VaultPackagingPreset::maximumPrivacy:
            return NUVRA_TEXT("Maksimum üst veri temizliği, güçlü sıkıştırma ve açarken hesap parolası onayı.");
        case VaultPackagingPreset::quickShare:
            return NUVRA_TEXT("Yedi günlük süre sonu, hızlı sıkıştırma ve dengeli üst veri temizliği.");
        case VaultPackagingPreset::custom: return NUVRA_TEXT("Bu kasa için elle ayarlanan paketleme tercihleri.");
    }
    return "";
}

// Fields a preset does not name keep the caller's values: balanced and maximumPrivacy turn the
// expiry off but leave expirationDate as it was. Only quickShare reads `now`.
PackagingChoices applyPreset(VaultPackagingPreset preset, PackagingChoices choices, Date now) {
    switch (preset) {
        case VaultPackagingPreset::balanced:
            choices.compression = CompressionLevel::normal;
            choices.requireTouchIDForUnlock = false;
            choices.enableExpiration = false;
            choices.metadataProtectionMode = rawValue(MetadataProtectionMode::standard);
            choices.showMetadataAuditBeforePackaging = true;
            break;
        case VaultPackagingPreset::maximumPrivacy:
            choices.compression = CompressionLevel::max;
            choices.requireTouchIDForUnlock = true;
            choices.enableExpiration = false;
            choices.metadataProtectionMode = rawValue(MetadataProtectionMode::aggressive);
            choices.showMetadataAuditBeforePackaging = true;
            break;
        case VaultPackagingPreset::quickShare:
            choices.compression = CompressionLevel::fast;
            choices.requireTouchIDForUnlock = false;
            choices.enableExpiration = true;
            // Counted from the moment of applying, 7 × 86400 seconds on, so applying it again
            // later moves the expiry.
            choices.expirationDate = now.addingSeconds(kQuickShareLifetimeSeconds);
            choices.metadataProtectionMode = rawValue(MetadataProtectionMode::standard);
            choices.showMetadataAuditBeforePackaging = true;
            break;
        case VaultPackagingPreset::custom: break;
    }
    return choices;
}

// The balanced copy keeps the given expirationDate, so a leftover date cannot spoil the match, and
// the empty Date() is never read. Choices with fast compression differ from the copy and give
// custom; so do those equal to maximumPrivacy or quickShare.
VaultPackagingPreset presetMatching(const PackagingChoices& choices) {
    PackagingChoices balanced = applyPreset(VaultPackagingPreset::balanced, choices, Date());
    return balanced == choices ? VaultPackagingPreset::balanced : VaultPackagingPreset::custom;
}

}  // namespace nuvra
