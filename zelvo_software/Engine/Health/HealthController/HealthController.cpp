/*
 * Wires the controller to the vault and creation controllers and holds the small state changes
 * that need no operation. Opening a vault drops the old comparison. A newly created vault first
 * publishes its report, and its later background check may then replace that report.
 */
#include "Engine/Health/HealthController.h"

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

HealthController::HealthController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    connect(&m_context.openVault, &OpenVaultController::vaultOpened, this, &HealthController::dismissComparisonResult);
    connect(&m_context.creation, &CreationController::newVaultReported, this, &HealthController::publishNewVaultReport);
    connect(&m_context.creation, &CreationController::newVaultVerified, this, &HealthController::refreshNewVaultReport);
}

HealthController::~HealthController() = default;

void HealthController::closeHealthPanel() { setShowVaultHealthPanel(false); }

void HealthController::dismissComparisonResult() { setLatestComparisonResult(std::nullopt); }

void HealthController::forgetClosedVault() {
    setLatestComparisonResult(std::nullopt);
    setLastHealthReport(std::nullopt);
    setShowVaultHealthPanel(false);
}

void HealthController::publishNewVaultReport(const VaultHealthReport& report) { setLastHealthReport(report); }

void HealthController::refreshNewVaultReport(VaultHealthReport report) {
    // A late result for another vault is ignored, and so is one that arrives after the report was
    // cleared by closing the vault.
    if (!m_lastHealthReport || m_lastHealthReport->archivePath != report.archivePath) return;
    report.createdAt = m_lastHealthReport->createdAt;
    setLastHealthReport(report);
}

}  // namespace nuvra
