#include "Engine/Health/HealthController.h"

namespace nuvra {

HealthController::HealthController(Context context, QObject* parent) : QObject(parent), m_context(context) {}

HealthController::~HealthController() = default;

void HealthController::closeHealthPanel() { setShowVaultHealthPanel(false); }

void HealthController::dismissComparisonResult() { setLatestComparisonResult(std::nullopt); }

void HealthController::forgetClosedVault() {
    setLatestComparisonResult(std::nullopt);
    setLastHealthReport(std::nullopt);
    setShowVaultHealthPanel(false);
}

void HealthController::publishNewVaultReport(const VaultHealthReport& report) { setLastHealthReport(report); }

}  // namespace nuvra
