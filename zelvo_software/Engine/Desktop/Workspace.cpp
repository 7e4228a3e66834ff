#include "Engine/Desktop/Workspace.h"

#include <QFileInfo>

namespace nuvra {

namespace {

// Without the desktop's services (an engine built without them) nothing is shown and nothing is opened.
class InertWorkspace final : public WorkspaceServices {
public:
    void revealInFileManager(const QStringList&) override {}
    bool openWithDefaultApplication(const QString&) override { return false; }
    void copyPathToClipboard(const QString&) override {}
};

}  // namespace

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

WorkspaceServices& Workspace::services() {
    if (m_used) return *m_used;
    if (!m_owned) m_owned = std::make_unique<InertWorkspace>();
    return *m_owned;
}

void Workspace::openOrReveal(const QString& path) {
    if (QFileInfo(path).isDir())
        services().openWithDefaultApplication(path);
    else
        services().revealInFileManager({path});
}

}  // namespace nuvra
