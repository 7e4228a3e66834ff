#pragma once

#include <QString>
#include <optional>

#include "Views/Settings/SettingsNotice.h"

namespace nuvra {

namespace PrivacyPage {

// The status box: none without a status text (an empty one included); a failed send shows the orange
// warning whatever the switch; otherwise the green check while sharing is on and the hand while off.
std::optional<SettingsNotice> statusNotice(bool shareUsageStatistics, const std::optional<QString>& lastStatusText,
                                           bool lastSendFailed);

}  // namespace PrivacyPage

}  // namespace nuvra
