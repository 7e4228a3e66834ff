// What the sidebar asks of the engine's lists: staging one item.

#include "Engine/ArchiveEngine.h"

namespace nuvra {

bool ArchiveEngine::addStagingItem(const QString& path) {
    if (m_stagingURLs.contains(path)) return false;
    setStagingURLs(m_stagingURLs + QStringList{path});
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return true;
}

}  // namespace nuvra
