#include "Views/Sidebar/RecoveryJobRetry.h"

#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

RecoveryJobRetry engineRecoveryJobRetry(RecoveryController& recovery) {
    // The queue's driver moves the job to the head of the queue and runs it.
    return [&recovery](const std::shared_ptr<const RecoveryJob>& job) {
        if (job) recovery.retryRecoveryJob(job->id());
    };
}

}  // namespace nuvra
