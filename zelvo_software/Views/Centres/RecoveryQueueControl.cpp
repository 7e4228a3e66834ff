#include "Views/Centres/RecoveryQueueControl.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {
namespace {

// The runner's operations join the engine with the queue runner; until then this binding starts
// nothing, so the centre's buttons stay harmless.
class EngineRecoveryQueueControl : public RecoveryQueueControl {
public:
    explicit EngineRecoveryQueueControl(ArchiveEngine& engine) : m_engine(engine) {}
    void runRecoveryQueue() override {}
    void retryRecoveryJob(const RecoveryJob&) override {}
    void removeRecoveryJob(const RecoveryJob&) override {}
    void clearRecoveryJobs() override {}

private:
    [[maybe_unused]] ArchiveEngine& m_engine;
};

}  // namespace

std::unique_ptr<RecoveryQueueControl> makeEngineRecoveryQueueControl(ArchiveEngine& engine) {
    return std::make_unique<EngineRecoveryQueueControl>(engine);
}

}  // namespace nuvra
