#include "Views/Centres/RecoveryQueueControl.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

// The centre's buttons drive the engine's queue runner.
class EngineRecoveryQueueControl : public RecoveryQueueControl {
public:
    explicit EngineRecoveryQueueControl(ArchiveEngine& engine) : m_engine(engine) {}
    void runRecoveryQueue() override { m_engine.recovery().runRecoveryQueue(); }
    void retryRecoveryJob(const RecoveryJob& job) override { m_engine.recovery().retryRecoveryJob(job.id()); }
    void removeRecoveryJob(const RecoveryJob& job) override { m_engine.recovery().removeRecoveryJob(job.id()); }
    void clearRecoveryJobs() override { m_engine.recovery().clearRecoveryJobs(); }

private:
    ArchiveEngine& m_engine;
};

}  // namespace

std::unique_ptr<RecoveryQueueControl> makeEngineRecoveryQueueControl(ArchiveEngine& engine) {
    return std::make_unique<EngineRecoveryQueueControl>(engine);
}

}  // namespace nuvra
