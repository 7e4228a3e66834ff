#pragma once

// The creation wizard's steps, presets and the draft of the next vault.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Core/SecureBytes.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

enum class ArchiveWizardStep { security = 0, advanced = 1, appearance = 2, review = 3 };

inline constexpr std::array<ArchiveWizardStep, 4> kWizardSteps{
    ArchiveWizardStep::security, ArchiveWizardStep::advanced, ArchiveWizardStep::appearance,
    ArchiveWizardStep::review};

// A step from its number; none outside 0 to 3.
std::optional<ArchiveWizardStep> wizardStepFromRawValue(int rawValue);
// The step's title key ("Güvenlik", ...).
const char* wizardStepTitleKey(ArchiveWizardStep step);

enum class VaultPackagingPreset { balanced, maximumPrivacy, quickShare, custom };

template <>
struct RawValues<VaultPackagingPreset> {
    static constexpr std::array<std::pair<VaultPackagingPreset, const char*>, 4> table{{
        {VaultPackagingPreset::balanced, NUVRA_TEXT("Dengeli")},
        {VaultPackagingPreset::maximumPrivacy, NUVRA_TEXT("Maksimum Gizlilik")},
        {VaultPackagingPreset::quickShare, NUVRA_TEXT("7 Günlük Paylaşım")},
        {VaultPackagingPreset::custom, NUVRA_TEXT("Özel")},
    }};
};

const char* presetDetailKey(VaultPackagingPreset preset);

// The settings a preset decides: the engine's compression, two draft flags, the expiry and two stored
// settings. The draft and the wizard read these; applying a preset writes them.
struct PackagingChoices {
    CompressionLevel compression = CompressionLevel::normal;
    bool requireTouchIDForUnlock = false;
    bool enableExpiration = false;
    Date expirationDate;
    QString metadataProtectionMode = QStringLiteral("Dengeli");  // raw value as stored
    bool showMetadataAuditBeforePackaging = true;

    friend bool operator==(const PackagingChoices&, const PackagingChoices&) = default;
};

// `choices` with the preset's values written over them; `custom` changes nothing.
PackagingChoices applyPreset(VaultPackagingPreset preset, PackagingChoices choices, Date now);

// The preset a freshly opened wizard shows for the stored choices: `balanced` when they are exactly
// its values (expiry off), otherwise `custom`. Nothing is written by asking.
VaultPackagingPreset presetMatching(const PackagingChoices& choices);

// The next vault as the wizard edits it. Passwords are UTF-8 and wiped at every end of the flow; the key
// file stays until it is removed or the engine closes the vault.
struct PackagingDraft {
    SecureBytes password;
    SecureBytes hiddenPassword;
    std::optional<QString> keyfile;
    QString securityHint;
    bool requireTouchIDForUnlock = false;
    bool enableExpiration = false;
    Date expirationDate;
    PackagingMode packagingMode = PackagingMode::single;

    void wipePasswords() noexcept {
        password.wipe();
        hiddenPassword.wipe();
    }
};

// What the rules read of the engine, the draft's key file and the settings store, taken when they are
// evaluated.
struct WizardContext {
    QStringList stagingURLs;
    QStringList hiddenStagingURLs;
    QString secureNotes;
    std::optional<QString> selectedKeyfile;
    std::optional<QString> carrierImageURL;
    CompressionLevel compressionLevel = CompressionLevel::normal;
    QString metadataProtectionMode = QStringLiteral("Dengeli");
    bool showMetadataAuditBeforePackaging = true;
    bool showAnimations = true;
};

}  // namespace nuvra
