#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh) {
    for (auto signal : {&ArchiveEngine::filteredPreviewItemsChanged, &ArchiveEngine::searchTextChanged,
                        &ArchiveEngine::isPreviewModeChanged, &ArchiveEngine::activeArchiveURLChanged,
                        &ArchiveEngine::isProcessingChanged})
        QObject::connect(&engine, signal, context, refresh);
    QObject::connect(&engine.recovery(), &RecoveryController::recoveryArtifactsChanged, context, refresh);
}

}  // namespace nuvra
