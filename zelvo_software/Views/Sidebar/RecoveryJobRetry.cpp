#include "Views/Sidebar/RecoveryJobRetry.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

RecoveryJobRetry engineRecoveryJobRetry(ArchiveEngine& engine) {
    // The runner moves the job to the head of the queue and runs it.
    return [&engine](const std::shared_ptr<const RecoveryJob>& job) {
        if (job) engine.retryRecoveryJob(job->id());
    };
}

}  // namespace nuvra
