// What the sidebar asks of the engine's lists: forgetting and revealing recent vaults, staging one item.

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

void ArchiveEngine::removeRecentVault(const RecentVault& vault) {
    QList<RecentVault> recents = m_recentVaults;
    recents.removeIf([&](const RecentVault& other) { return other.path == vault.path; });
    setRecentVaults(recents);
    persistRecentVaults();
}

void ArchiveEngine::clearRecentVaults() {
    setRecentVaults({});
    // Removed rather than written empty: a later start then finds nothing stored at all.
    m_defaults.remove(QString::fromLatin1(EnginePreferences::recentsKey));
}

bool ArchiveEngine::revealRecentVault(const RecentVault& vault) {
    const std::optional<QString> location = SecurityScopedBookmark::resolveLocation(vault.path, vault.bookmarkData);
    if (!location) return false;
    workspaceServices().revealInFileManager({*location});
    return true;
}

bool ArchiveEngine::addStagingItem(const QString& path) {
    if (creation().stagingURLs().contains(path)) return false;
    creation().setStagingURLs(creation().stagingURLs() + QStringList{path});
    refreshStagingSizeSummary();
    refreshFilteredItems();
    return true;
}

}  // namespace nuvra
