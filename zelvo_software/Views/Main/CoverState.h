#pragma once

#include <QString>
#include <optional>

#include "Engine/Operations/ForegroundOperationKind.h"

namespace nuvra {

// What covers the main window: the inactivity lock outranks a running operation's progress.
enum class CoverKind { none, progress, lock };

CoverKind chooseCover(bool isLockedByInactivity, bool isBusy);

// The standard progress card's percentage: the fraction × 100 truncated ("0.999" reads 99%).
QString truncatedPercentText(double fraction);

// Whether the progress cover shows the health-check card: the running operation is the health check and
// it is not being cancelled (a cancelling check shows the standard card).
bool showsHealthCheckCard(const std::optional<ForegroundOperationKind>& kind, bool isCancelling);

}  // namespace nuvra

namespace nuvra {

// The actions that start a foreground operation wait while one runs and while the lock shows.
inline bool foregroundActionsEnabled(bool isBusy, bool isLockedByInactivity) {
    return !isBusy && !isLockedByInactivity;
}

}  // namespace nuvra
