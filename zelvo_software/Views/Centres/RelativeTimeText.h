#pragma once

#include <QString>

#include "Core/Date.h"

namespace nuvra {

// How long ago `then` was, seen at `now`, in the largest whole unit: "Şimdi" under a minute, then
// minutes, hours and days. The rows that show it redraw it while they are open.
QString relativeTimeText(Date then, Date now = Date::now());

// How often the rows showing relative times redraw them.
inline constexpr int kRelativeTimeRefreshMs = 30'000;

}  // namespace nuvra
