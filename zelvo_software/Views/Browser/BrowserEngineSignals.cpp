#include "Views/Browser/BrowserEngineSignals.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh) {
    for (auto signal : {&ArchiveEngine::filteredPreviewItemsChanged, &ArchiveEngine::searchTextChanged,
                        &ArchiveEngine::isPreviewModeChanged, &ArchiveEngine::activeArchiveURLChanged,
                        &ArchiveEngine::recoveryArtifactsChanged, &ArchiveEngine::isProcessingChanged})
        QObject::connect(&engine, signal, context, refresh);
}

}  // namespace nuvra
