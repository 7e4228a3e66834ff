#pragma once

#include <QStringList>

#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

// Puts the recovery controller in a state a test arranges, through its own private setters.
struct RecoveryControllerTestPeer {
    static void setRecoveryJobs(RecoveryController& recovery, const RecoveryJobList& jobs) {
        recovery.setRecoveryJobs(jobs);
    }
    static void setRecoveryArtifacts(RecoveryController& recovery, const QStringList& artifacts) {
        recovery.setRecoveryArtifacts(artifacts);
    }
    static void setIsRecoveryQueueRunning(RecoveryController& recovery, bool running) {
        recovery.setIsRecoveryQueueRunning(running);
    }
};

}  // namespace nuvra
