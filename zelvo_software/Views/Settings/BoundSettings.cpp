/*
 * Binds each setting of the enumeration to a store key and a typed default, and reads and writes
 * the store through that table. The type held by the default decides which getter of the store is
 * used, so adding a setting needs no new reading code for the existing types. The typed readers
 * unwrap the result of the general one, and a write is followed at once by a save.
 */
#include "Views/Settings/BoundSettings.h"

#include "Core/SettingsStore.h"

namespace nuvra {

namespace {

using S = BoundSetting;

// Keys equal the property names, except the usage-statistics switch.
const std::array<BoundSettingDefinition, kBoundSettingCount> kDefinitions{{
    {S::autoLockMinutes, "autoLockMinutes", qint64(5)},
    {S::defaultCompression, "defaultCompression", QStringLiteral("Normal")},
    {S::argon2idSecurityMode, "argon2idSecurityMode", QStringLiteral("standard")},
    {S::metadataProtectionMode, "metadataProtectionMode", QStringLiteral("Dengeli")},
    {S::showMetadataAuditBeforePackaging, "showMetadataAuditBeforePackaging", true},
    {S::autoVerifyAfterPackaging, "autoVerifyAfterPackaging", true},
    {S::packagingVerificationMode, "packagingVerificationMode", QStringLiteral("Arka planda")},
    {S::readOnlyPreviewMode, "readOnlyPreviewMode", false},
    {S::lockWhenBackgrounded, "lockWhenBackgrounded", true},
    {S::useBiometricUnlock, "useBiometricUnlock", true},
    {S::rememberRecentVaults, "rememberRecentVaults", false},
    {S::showOperationHistory, "showOperationHistory", true},
    {S::showPerformanceMetrics, "showPerformanceMetrics", true},
    {S::showDesktopFiles, "showDesktopFiles", false},
    {S::showCompletionNotifications, "showCompletionNotifications", false},
    {S::shareUsageStatistics, "shareAnonymousUsageStatistics", false},
    {S::defaultBrowserDisplayMode, "defaultBrowserDisplayMode", QStringLiteral("Liste")},
    {S::showAnimations, "showAnimations", true},
    {S::hasCompletedOnboarding, "hasCompletedOnboarding", false},
    {S::appLanguagePreference, "appLanguagePreference", QStringLiteral("system")},
    {S::appLanguageRequiresRestart, "appLanguageRequiresRestart", false},
}};

// The lambda names its return type because std::visit needs the same result type for every
// alternative.
SettingsStore::Value toStoreValue(const BoundValue& value) {
    return std::visit([](const auto& v) -> SettingsStore::Value { return v; }, value);
}

}  // namespace


// The enumerator's number is the row index, and the row's own setting field is not consulted. The
// table must therefore follow the order of the enumeration: autoLockMinutes is 0 and takes the
// first row.
const BoundSettingDefinition& definition(BoundSetting setting) { return kDefinitions[std::size_t(setting)]; }

QString storeKey(BoundSetting setting) { return QString::fromLatin1(definition(setting).key); }

BoundValue readSetting(const SettingsStore& store, BoundSetting setting) {
    const BoundSettingDefinition& entry = definition(setting);
    const QString key = QString::fromLatin1(entry.key);
    return std::visit(
        [&](const auto& fallback) -> BoundValue {
            using T = std::decay_t<decltype(fallback)>;
            // Chosen at compile time for each type of default. With no stored autoLockMinutes, for
            // example, the qint64 branch returns 5.
            if constexpr (std::is_same_v<T, bool>)
                return store.boolValue(key).value_or(fallback);
            else if constexpr (std::is_same_v<T, qint64>)
                return store.integerValue(key).value_or(fallback);
            else
                return store.textValue(key).value_or(fallback);
        },
        entry.defaultValue);
}

bool boolSetting(const SettingsStore& store, BoundSetting setting) {
    const BoundValue value = readSetting(store, setting);
    // get_if gives null when the setting is of another type, so asking for a text setting here
    // returns false instead of throwing.
    const bool* flag = std::get_if<bool>(&value);
    return flag && *flag;
}

qint64 integerSetting(const SettingsStore& store, BoundSetting setting) {
    const BoundValue value = readSetting(store, setting);
    const qint64* number = std::get_if<qint64>(&value);
    // A setting that is not an integer reads as 0, whatever its default.
    return number ? *number : 0;
}

QString textSetting(const SettingsStore& store, BoundSetting setting) {
    const BoundValue value = readSetting(store, setting);
    const QString* text = std::get_if<QString>(&value);
    // A setting that is not text reads as an empty string.
    return text ? *text : QString();
}

void writeSetting(SettingsStore& store, BoundSetting setting, const BoundValue& value) {
    // The value should have the type of the setting's default, because reading picks the getter by
    // that type. It must be set before the save for the save to include it.
    store.setValue(storeKey(setting), toStoreValue(value));
    store.save();
}

}  // namespace nuvra
