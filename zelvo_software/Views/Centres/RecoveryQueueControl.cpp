/*
 * Forwards the recovery centre's queue operations to the engine's RecoveryController, one call for
 * each, and keeps no state of its own.
 */
#include "Views/Centres/RecoveryQueueControl.h"

#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

// The centre's buttons drive the engine's queue driver.
class EngineRecoveryQueueControl : public RecoveryQueueControl {
public:
    explicit EngineRecoveryQueueControl(RecoveryController& recovery) : m_recovery(recovery) {}
    void runRecoveryQueue() override { m_recovery.runRecoveryQueue(); }
    // Only the job's id goes to the controller, not the job.
    void retryRecoveryJob(const RecoveryJob& job) override { m_recovery.retryRecoveryJob(job.id()); }
    void removeRecoveryJob(const RecoveryJob& job) override { m_recovery.removeRecoveryJob(job.id()); }
    void clearRecoveryJobs() override { m_recovery.clearRecoveryJobs(); }

private:
    // Not owned: the controller has to outlive this object.
    RecoveryController& m_recovery;
};

}  // namespace

std::unique_ptr<RecoveryQueueControl> makeEngineRecoveryQueueControl(RecoveryController& recovery) {
    return std::make_unique<EngineRecoveryQueueControl>(recovery);
}

}  // namespace nuvra
