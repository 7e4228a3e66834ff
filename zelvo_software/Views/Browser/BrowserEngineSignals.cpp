/*
 * Ties several engine signals to one callback. Each connection has `context` as its receiver, so
 * Qt drops them all when that object is destroyed. The callback gets no arguments and has to read
 * the current state itself.
 */
#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

void connectEngineRefresh(OpenVaultController& openVault, OperationController& operations, RecoveryController& recovery,
                          QObject* context, const std::function<void()>& refresh) {
    QObject::connect(&recovery, &RecoveryController::recoveryArtifactsChanged, context, refresh);
    QObject::connect(&operations, &OperationController::isProcessingChanged, context, refresh);
    // The braced list compiles only while these signals share one signature.
    for (auto signal : {&OpenVaultController::filteredPreviewItemsChanged, &OpenVaultController::isPreviewModeChanged,
                        &OpenVaultController::activeArchiveURLChanged})
        QObject::connect(&openVault, signal, context, refresh);
    QObject::connect(&openVault.search(), &SearchController::searchTextChanged, context, refresh);
}

}  // namespace nuvra
