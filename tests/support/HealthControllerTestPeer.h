#pragma once

#include <optional>

#include "Engine/Health/HealthController.h"

namespace nuvra {

// Puts the health controller in a state a test arranges, through its own private setters and members.
struct HealthControllerTestPeer {
    static void setLastHealthReport(HealthController& health, const std::optional<VaultHealthReport>& report) {
        health.setLastHealthReport(report);
    }
    static void setShowVaultHealthPanel(HealthController& health, bool show) { health.setShowVaultHealthPanel(show); }
    static void setLatestComparisonResult(HealthController& health,
                                          const std::optional<VaultComparisonResult>& result) {
        health.setLatestComparisonResult(result);
    }
};

}  // namespace nuvra
