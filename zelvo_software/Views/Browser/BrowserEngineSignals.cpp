#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh) {
    QObject::connect(&engine.recovery(), &RecoveryController::recoveryArtifactsChanged, context, refresh);
    QObject::connect(&engine.operations(), &OperationController::isProcessingChanged, context, refresh);
    for (auto signal : {&OpenVaultController::filteredPreviewItemsChanged, &OpenVaultController::isPreviewModeChanged,
                        &OpenVaultController::activeArchiveURLChanged})
        QObject::connect(&engine.openVault(), signal, context, refresh);
    QObject::connect(&engine.openVault().search(), &SearchController::searchTextChanged, context, refresh);
}

}  // namespace nuvra
