#include "Engine/Health/HealthController.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

HealthController::HealthController(ArchiveEngine& engine, QObject* parent) : QObject(parent), m_engine(engine) {}

HealthController::~HealthController() = default;

void HealthController::closeHealthPanel() { setShowVaultHealthPanel(false); }

void HealthController::dismissComparisonResult() { setLatestComparisonResult(std::nullopt); }

void HealthController::forgetClosedVault() {
    setLatestComparisonResult(std::nullopt);
    setLastHealthReport(std::nullopt);
    setShowVaultHealthPanel(false);
}

}  // namespace nuvra
