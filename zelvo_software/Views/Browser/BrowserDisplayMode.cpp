/*
 * Turns the browser's layout into its stored text and back. Parsing compares against rawValue()
 * itself, so both directions share one spelling.
 */
#include "Views/Browser/BrowserDisplayMode.h"

#include "Core/Localization.h"

namespace nuvra {

QString rawValue(BrowserDisplayMode mode) {
    return QString::fromUtf8(mode == BrowserDisplayMode::grid ? NUVRA_TEXT("Izgara") : NUVRA_TEXT("Liste"));
}

std::optional<BrowserDisplayMode> browserDisplayModeFromRawValue(const QString& raw) {
    // The comparison is exact, so a text that differs only in case gives no mode.
    for (BrowserDisplayMode mode : kBrowserDisplayModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

BrowserDisplayMode browserDisplayModeForStoredText(const std::optional<QString>& stored) {
    return stored && *stored == rawValue(BrowserDisplayMode::grid) ? BrowserDisplayMode::grid
                                                                   : BrowserDisplayMode::list;
}

}  // namespace nuvra
