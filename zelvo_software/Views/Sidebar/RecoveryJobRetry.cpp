#include "Views/Sidebar/RecoveryJobRetry.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

RecoveryJobRetry engineRecoveryJobRetry(ArchiveEngine& engine) {
    // The queue runner (moving the job to the head, running the queue) is not part of the engine yet;
    // once it is, this calls engine.retryRecoveryJob(job). Until then the button asks for nothing.
    (void)engine;
    return [](const std::shared_ptr<const RecoveryJob>&) {};
}

}  // namespace nuvra
