/*
 * Counts down to the lock one tick at a time.
 */
#include "Views/Main/AutoLockCountdown.h"

#include <algorithm>

namespace nuvra {

// Also capped at a day: 0 minutes gives 60, 5000 gives 86400.
int AutoLockCountdown::periodSeconds(int autoLockMinutes) { return std::clamp(autoLockMinutes, 1, 24 * 60) * 60; }

bool AutoLockCountdown::tick(bool isPreviewMode, bool isLocked, int autoLockMinutes) {
    if (!isPreviewMode || isLocked) return false;
    // With 300 left and a new period of 60, this tick leaves 59.
    const int period = periodSeconds(autoLockMinutes);
    // A lowered setting takes effect at once.
    m_remaining = std::min(m_remaining, period) - 1;
    if (m_remaining > 0) return false;
    m_remaining = period;
    return true;
}

}  // namespace nuvra
