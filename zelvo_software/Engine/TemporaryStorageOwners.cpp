/*
 * Asks the controllers afresh on every query whether something may still hold items in the
 * temporary root, and wires up the signals after which the answer may differ; no answer is stored
 * here.
 */
#include "Engine/TemporaryStorageOwners.h"

#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/SearchController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

bool TemporaryStorageOwners::anyActive() const {
    const OpenVaultController& openVault = m_context.openVault;
    // Any one condition is enough, and evaluation stops at the first that holds. The last two
    // cover working files that are still recorded while nothing is running.
    return openVault.isPreviewMode() || m_context.operations.isProcessing() ||
           m_context.operations.runningOperationKind().has_value() || openVault.search().isContentSearchRunning() ||
           openVault.search().isTextIndexBuilding() || m_context.creation.hasBackgroundVerifications() ||
           m_context.recovery.isRecoveryQueueRunning() || openVault.activeDecryptedArchiveURL().has_value() ||
           openVault.activeExtractionURL().has_value();
}

// `note` receives no state, so whoever it reaches has to ask anyActive() again.
void TemporaryStorageOwners::watch(QObject* receiver, const std::function<void()>& note) const {
    for (auto signal : {&OperationController::isProcessingChanged, &OperationController::runningOperationKindChanged})
        QObject::connect(&m_context.operations, signal, receiver, note);
    QObject::connect(&m_context.openVault, &OpenVaultController::isPreviewModeChanged, receiver, note);
    for (auto signal :
         {&SearchController::isContentSearchRunningChanged, &SearchController::isTextIndexBuildingChanged})
        QObject::connect(&m_context.openVault.search(), signal, receiver, note);
    // A change of the artifacts can arrive while the answer stays the same; that costs one more
    // query.
    for (auto signal :
         {&RecoveryController::isRecoveryQueueRunningChanged, &RecoveryController::recoveryArtifactsChanged})
        QObject::connect(&m_context.recovery, signal, receiver, note);
}

}  // namespace nuvra
