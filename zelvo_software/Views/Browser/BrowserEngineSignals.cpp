#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh) {
    for (auto signal : {&ArchiveEngine::recoveryArtifactsChanged, &ArchiveEngine::isProcessingChanged})
        QObject::connect(&engine, signal, context, refresh);
    for (auto signal : {&OpenVaultController::filteredPreviewItemsChanged, &OpenVaultController::isPreviewModeChanged,
                        &OpenVaultController::activeArchiveURLChanged})
        QObject::connect(&engine.openVault(), signal, context, refresh);
    QObject::connect(&engine.openVault().search(), &SearchController::searchTextChanged, context, refresh);
}

}  // namespace nuvra
