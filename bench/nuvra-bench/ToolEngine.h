#pragma once

#include "Engine/ArchiveEngine.h"

namespace nuvra::bench {

// The engine every command runs through: no desktop services, and the recovery queue's secrets in memory
// alone. The keyring's recovery items are the application's; a command neither stores one (a failed
// creation's job dies with the run) nor sweeps the ones it does not know.
class ToolEngine : public ArchiveEngine {
public:
    explicit ToolEngine(SettingsStore& defaults)
        : ArchiveEngine(defaults, false, RecoveryJobQueue::SecretKeeping::memoryOnly) {}
};

}  // namespace nuvra::bench
