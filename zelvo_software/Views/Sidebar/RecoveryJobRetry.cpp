#include "Views/Sidebar/RecoveryJobRetry.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

RecoveryJobRetry engineRecoveryJobRetry(ArchiveEngine& engine) {
    // The runner moves the job to the head of the queue and runs it.
    return [&engine](const std::shared_ptr<const RecoveryJob>& job) {
        if (job) engine.recovery().retryRecoveryJob(job->id());
    };
}

}  // namespace nuvra
