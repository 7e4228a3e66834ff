// The desktop around the engine: local notifications, the recent-vault list and the file manager.

#include "Engine/ArchiveEngine.h"
#include "Platform/WorkspaceServices.h"

namespace nuvra {

namespace {

// Until the desktop is wired in, nothing is shown and nothing is opened.
class InertWorkspace final : public WorkspaceServices {
public:
    void revealInFileManager(const QStringList&) override {}
    bool openWithDefaultApplication(const QString&) override { return false; }
    void copyPathToClipboard(const QString&) override {}
};

}  // namespace

void ArchiveEngine::postNotification(const QString&, const QString&, const QVariantMap&,
                                     const std::optional<QString>&) {
    // Stub: posting comes with the desktop notifications.
}

void ArchiveEngine::scheduleNotification(const QString&, const QString&, bool, const std::optional<QString>&,
                                         const QVariantMap&) {
    // Stub: the posting rule comes with the desktop notifications.
}

void ArchiveEngine::rememberRecentVault(const QString&) {
    // Stub: the recent-vault list comes with the history and recents.
}

WorkspaceServices& ArchiveEngine::workspaceServices() {
    if (m_workspace) return *m_workspace;
    if (!m_ownedWorkspace) m_ownedWorkspace = std::make_unique<InertWorkspace>();
    return *m_ownedWorkspace;
}

}  // namespace nuvra
