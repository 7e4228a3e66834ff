#pragma once

#include <QString>

#include "Views/Settings/SettingsNotice.h"
#include "Views/Settings/SettingsUpdateSource.h"

namespace nuvra {

namespace UpdatesPage {

// The status row's first line and its symbol: an error first, then the kind of the newest update.
QString statusTitle(const SettingsUpdateStatus& status);
QString statusSymbol(const SettingsUpdateStatus& status);
// Red for an error or a mandatory update that must be installed, orange for a critical one.
StateTint statusTint(const SettingsUpdateStatus& status);

// The third line: the detail when present and not empty.
bool showsStatusDetail(const SettingsUpdateStatus& status);
// "Son denetim: %@", when a check was started.
std::optional<QString> lastCheckLine(const SettingsUpdateStatus& status);

}  // namespace UpdatesPage

}  // namespace nuvra
