#pragma once

#include <QString>

namespace nuvra {

// The colours the settings pages draw symbols, badges and notice boxes in; the window maps them to the
// kit's colour roles.
enum class SettingsTint { primary, secondary, accent, green, orange, red };

// One notice box or status line: a symbol, its tint (also the box's tint) and the text.
struct SettingsNotice {
    QString symbol;
    SettingsTint tint = SettingsTint::secondary;
    QString message;

    friend bool operator==(const SettingsNotice&, const SettingsNotice&) = default;
};

inline constexpr const char* kWarningSymbol = "exclamationmark.triangle.fill";
inline constexpr const char* kInformationSymbol = "info.circle.fill";
inline constexpr const char* kDoneSymbol = "checkmark.circle.fill";

}  // namespace nuvra
