/*
 * Picks the privacy page's status box from the sharing switch, the last status text and the last
 * send result.
 */
#include "Views/Settings/PrivacyPageState.h"

namespace nuvra::PrivacyPage {

std::optional<SettingsNotice> statusNotice(bool shareUsageStatistics, const std::optional<QString>& lastStatusText,
                                           bool lastSendFailed) {
    // Has to come first: the returns below dereference the text.
    if (!lastStatusText || lastStatusText->isEmpty()) return std::nullopt;
    if (lastSendFailed) return SettingsNotice{kWarningSymbol, StateTint::orange, *lastStatusText};
    if (shareUsageStatistics) return SettingsNotice{kDoneSymbol, StateTint::green, *lastStatusText};
    return SettingsNotice{QStringLiteral("hand.raised.fill"), StateTint::secondary, *lastStatusText};
}

}  // namespace nuvra::PrivacyPage
