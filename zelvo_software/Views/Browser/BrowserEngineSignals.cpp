#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh) {
    for (auto signal : {&ArchiveEngine::filteredPreviewItemsChanged, &ArchiveEngine::searchTextChanged,
                        &ArchiveEngine::isPreviewModeChanged, &ArchiveEngine::activeArchiveURLChanged,
                        &ArchiveEngine::recoveryArtifactsChanged})
        QObject::connect(&engine, signal, context, refresh);
    QObject::connect(&engine.operations(), &OperationController::isProcessingChanged, context, refresh);
}

}  // namespace nuvra
