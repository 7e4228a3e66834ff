#pragma once

// The engine's own observable state, set directly: for tests that set a scene without running the flow that
// would lead there (an inactivity lock, a launch's pending vault, a left-over cleanup message).

#include <QString>
#include <optional>

#include "Engine/ArchiveEngine.h"
#include "Engine/Session/SessionController.h"

namespace nuvra {

struct ArchiveEngineTestPeer {
    static void setPendingOpenURL(ArchiveEngine& engine, const std::optional<QString>& url) {
        engine.session().setPendingOpenURL(url);
    }
    static void setIsLockedByInactivity(ArchiveEngine& engine, bool locked) {
        engine.session().setIsLockedByInactivity(locked);
    }
    static void setTemporaryStorageUsage(ArchiveEngine& engine, const TemporaryStorageUsage& usage) {
        engine.setTemporaryStorageUsage(usage);
    }
    static void setIsTemporaryStorageCleanupRunning(ArchiveEngine& engine, bool running) {
        engine.setIsTemporaryStorageCleanupRunning(running);
    }
    static void setTemporaryStorageCleanupMessage(ArchiveEngine& engine, const std::optional<QString>& message) {
        engine.setTemporaryStorageCleanupMessage(message);
    }
    static void setTemporaryStorageCleanupOutcome(ArchiveEngine& engine, TemporaryStorageCleanupOutcome outcome) {
        engine.setTemporaryStorageCleanupOutcome(outcome);
    }
};

}  // namespace nuvra
