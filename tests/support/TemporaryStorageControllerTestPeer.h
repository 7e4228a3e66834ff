/*
 * Lets a test give a storage controller chosen usage and cleanup values through static forwarders
 * that hold no state; they compile only while the controller names this struct, in this namespace,
 * as a friend.
 */
#pragma once

#include <QString>
#include <optional>

#include "Engine/TemporaryStorage/TemporaryStorageController.h"

namespace nuvra {

// Puts the temporary storage's state in place, through its own private setters.
struct TemporaryStorageControllerTestPeer {
    static void setTemporaryStorageUsage(TemporaryStorageController& storage, const TemporaryStorageUsage& usage) {
        storage.setTemporaryStorageUsage(usage);
    }
    // Passes on the flag alone; a test that needs message and outcome to agree with it sets those
    // too.
    static void setIsTemporaryStorageCleanupRunning(TemporaryStorageController& storage, bool running) {
        storage.setIsTemporaryStorageCleanupRunning(running);
    }
    // An empty optional goes through as it is, distinct from an empty string.
    static void setTemporaryStorageCleanupMessage(TemporaryStorageController& storage,
                                                  const std::optional<QString>& message) {
        storage.setTemporaryStorageCleanupMessage(message);
    }
    static void setTemporaryStorageCleanupOutcome(TemporaryStorageController& storage,
                                                  TemporaryStorageCleanupOutcome outcome) {
        storage.setTemporaryStorageCleanupOutcome(outcome);
    }
};

}  // namespace nuvra
