/*
 * Words the distance between two dates in whole units, rounding down: 119 seconds give 1 minute
 * and 47 hours give 1 day.
 */
#include "Views/Centres/RelativeTimeText.h"

#include <cmath>

#include "Core/DateRange.h"
#include "Core/Localization.h"

namespace nuvra {

QString relativeTimeText(Date then, Date now) {
    // A `then` later than `now` counts as zero seconds.
    const double seconds = std::max(0.0, now.referenceSeconds() - then.referenceSeconds());
    if (seconds < 60) return localized("Şimdi");
    const qint64 minutes = clampedInt64(seconds / 60);
    if (minutes < 60) return localizedFormat("%d dk önce", minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24) return localizedFormat("%d sa önce", hours);
    return localizedCount("%d gün önce", hours / 24, hours / 24);
}

}  // namespace nuvra
