#pragma once

#include <QString>
#include <memory>

#include "Platform/WorkspaceServices.h"

namespace nuvra {

// The file manager, the default applications and the clipboard the engine reaches: the desktop's once
// the engine starts its services, one put in place by a test, or else one that shows and opens nothing.
class Workspace {
public:
    Workspace();
    ~Workspace();

    // Not owned; empty puts back the engine's own.
    void use(WorkspaceServices* services) { m_used = services; }
    void own(std::unique_ptr<WorkspaceServices> services) { m_owned = std::move(services); }
    WorkspaceServices& services();

    // A folder opens in the file manager; a file is shown selected in its folder.
    void openOrReveal(const QString& path);

private:
    WorkspaceServices* m_used = nullptr;
    std::unique_ptr<WorkspaceServices> m_owned;
};

}  // namespace nuvra
