#pragma once

#include <QString>
#include <array>
#include <variant>

namespace nuvra {

class SettingsStore;

// The settings the settings window edits, each bound to one plain key of the settings store. Every
// other reader of these keys falls back to the same default, so an empty store reads as this table.
enum class BoundSetting {
    autoLockMinutes,
    defaultCompression,
    argon2idSecurityMode,
    metadataProtectionMode,
    showMetadataAuditBeforePackaging,
    autoVerifyAfterPackaging,
    packagingVerificationMode,
    readOnlyPreviewMode,
    lockWhenBackgrounded,
    useBiometricUnlock,
    rememberRecentVaults,
    showOperationHistory,
    showPerformanceMetrics,
    showDesktopFiles,
    showCompletionNotifications,
    shareUsageStatistics,
    defaultBrowserDisplayMode,
    showAnimations,
    hasCompletedOnboarding,
    appLanguagePreference,
    appLanguageRequiresRestart,
};

inline constexpr std::size_t kBoundSettingCount = 21;

// A bound value: Boolean, integer or text (an enumerated setting holds its raw value).
using BoundValue = std::variant<bool, qint64, QString>;

struct BoundSettingDefinition {
    BoundSetting setting;
    const char* key;
    BoundValue defaultValue;
};

const BoundSettingDefinition& definition(BoundSetting setting);
QString storeKey(BoundSetting setting);

// The stored value when it has the setting's type, else the default.
BoundValue readSetting(const SettingsStore& store, BoundSetting setting);
bool boolSetting(const SettingsStore& store, BoundSetting setting);
qint64 integerSetting(const SettingsStore& store, BoundSetting setting);
QString textSetting(const SettingsStore& store, BoundSetting setting);

// Stores the value at once and writes the store out, as a control does on every change.
void writeSetting(SettingsStore& store, BoundSetting setting, const BoundValue& value);

}  // namespace nuvra
