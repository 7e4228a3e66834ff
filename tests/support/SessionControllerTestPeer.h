#pragma once

// The session's state, set directly: for tests that set a scene without running the flow that would lead
// there (an inactivity lock, a launch's pending vault).

#include <QString>
#include <optional>

#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"

namespace nuvra {

struct SessionControllerTestPeer {
    static void setPendingOpenURL(ArchiveEngine& engine, const std::optional<QString>& url) {
        engine.session().setPendingOpenURL(url);
    }
    static void setIsLockedByInactivity(ArchiveEngine& engine, bool locked) {
        engine.session().setIsLockedByInactivity(locked);
    }
};

}  // namespace nuvra
