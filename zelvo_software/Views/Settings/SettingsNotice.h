#pragma once

#include <QString>

#include "Views/Kit/StateTint.h"

namespace nuvra {

// One notice box or status line: a symbol, its tint (also the box's tint) and the text.
struct SettingsNotice {
    QString symbol;
    StateTint tint = StateTint::secondary;
    QString message;

    friend bool operator==(const SettingsNotice&, const SettingsNotice&) = default;
};

inline constexpr const char* kWarningSymbol = "exclamationmark.triangle.fill";
inline constexpr const char* kInformationSymbol = "info.circle.fill";
inline constexpr const char* kDoneSymbol = "checkmark.circle.fill";

}  // namespace nuvra
