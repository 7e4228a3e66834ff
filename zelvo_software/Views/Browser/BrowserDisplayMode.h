#pragma once

#include <QString>
#include <array>
#include <optional>

namespace nuvra {

// The browser's layout; its raw values are stored under the settings key below and shown by the pickers.
enum class BrowserDisplayMode { list, grid };

inline constexpr const char* kDefaultBrowserDisplayModeKey = "defaultBrowserDisplayMode";
inline constexpr std::array<BrowserDisplayMode, 2> kBrowserDisplayModes{BrowserDisplayMode::list,
                                                                        BrowserDisplayMode::grid};

QString rawValue(BrowserDisplayMode mode);
// No case for any other text.
std::optional<BrowserDisplayMode> browserDisplayModeFromRawValue(const QString& raw);
// What the browser shows for a stored text: the grid only for the grid's raw value, else the list.
BrowserDisplayMode browserDisplayModeForStoredText(const std::optional<QString>& stored);

}  // namespace nuvra
