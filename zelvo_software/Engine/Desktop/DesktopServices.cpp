// The file manager, the default applications and the clipboard around the engine, and the open vault's
// reveal and copy-path actions.

#include <QFileInfo>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Platform/WorkspaceServices.h"

namespace nuvra {

namespace {

// Without the desktop's services (tests, NUVRA_TEST_HOST) nothing is shown and nothing is opened.
class InertWorkspace final : public WorkspaceServices {
public:
    void revealInFileManager(const QStringList&) override {}
    bool openWithDefaultApplication(const QString&) override { return false; }
    void copyPathToClipboard(const QString&) override {}
};

}  // namespace

WorkspaceServices& ArchiveEngine::workspaceServices() {
    if (m_workspace) return *m_workspace;
    // Construction puts the desktop's workspace here when it starts the services.
    if (!m_ownedWorkspace) m_ownedWorkspace = std::make_unique<InertWorkspace>();
    return *m_ownedWorkspace;
}

void ArchiveEngine::openOrRevealInFinder(const QString& path) {
    if (QFileInfo(path).isDir())
        workspaceServices().openWithDefaultApplication(path);
    else
        workspaceServices().revealInFileManager({path});
}

void ArchiveEngine::revealActiveVaultInFinder() {
    if (openVault().activeArchiveURL()) workspaceServices().revealInFileManager({*openVault().activeArchiveURL()});
}

void ArchiveEngine::copyActiveVaultPath() {
    if (!openVault().activeArchiveURL()) return;
    workspaceServices().copyPathToClipboard(*openVault().activeArchiveURL());
    operations().showStatus(localized("Arşiv yolu panoya kopyalandı."));
}

}  // namespace nuvra
