/*
 * Pure decisions about the cover, made from the state passed in.
 */
#include "Views/Main/CoverState.h"

#include <cmath>

#include "Core/Localization.h"

namespace nuvra {

CoverKind chooseCover(bool isLockedByInactivity, bool isBusy) {
    if (isLockedByInactivity) return CoverKind::lock;
    if (isBusy) return CoverKind::progress;
    return CoverKind::none;
}

QString truncatedPercentText(double fraction) {
    // NaN and infinity read 0%, as casting them to int is undefined; 1.2 reads 100%.
    const double scaled = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * 100.0 : 0.0;
    return localizedFormat("%d%%", static_cast<int>(std::trunc(scaled)));
}

bool showsHealthCheckCard(const std::optional<ForegroundOperationKind>& kind, bool isCancelling) {
    // An empty kind compares unequal, giving the standard card.
    return kind == ForegroundOperationKind::healthCheck && !isCancelling;
}

}  // namespace nuvra
