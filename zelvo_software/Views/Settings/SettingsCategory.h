#pragma once

#include <QString>
#include <array>
#include <optional>

namespace nuvra {

// The pages of the settings window, in the order of its category list.
enum class SettingsCategory { security, archive, interface, updates, privacy, support };

inline constexpr std::array<SettingsCategory, 6> allSettingsCategories{
    SettingsCategory::security, SettingsCategory::archive, SettingsCategory::interface,
    SettingsCategory::updates,  SettingsCategory::privacy, SettingsCategory::support};

// "security", "archive", ...: the case name, also the suffix of the row's object name.
QString rawValue(SettingsCategory category);
std::optional<SettingsCategory> settingsCategoryFromRawValue(const QString& raw);
// Turkish keys of the string table.
const char* titleKey(SettingsCategory category);
// Looked up each time they are shown.
QString title(SettingsCategory category);
QString subtitle(SettingsCategory category);
QString symbolName(SettingsCategory category);
// "settings.category." followed by the raw value.
QString objectName(SettingsCategory category);

}  // namespace nuvra
