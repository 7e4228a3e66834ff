// What the sidebar asks of the engine's lists: staging one item.

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

bool ArchiveEngine::addStagingItem(const QString& path) {
    if (creation().stagingURLs().contains(path)) return false;
    creation().setStagingURLs(creation().stagingURLs() + QStringList{path});
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return true;
}

}  // namespace nuvra
