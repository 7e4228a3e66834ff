#pragma once

#include <QStringList>
#include <functional>
#include <utility>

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
    // Runs `action` as the action of job `jobID`, as a replay runs a job's: the foreground operation it starts is
    // the job's replay.
    static void actAsReplayOf(RecoveryController& recovery, const QString& jobID, const std::function<void()>& action) {
        recovery.runAsJob(jobID, action);
    }
};

}  // namespace nuvra
