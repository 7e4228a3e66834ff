#include "Engine/Recovery/RecoveryController.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Recovery/RecoveryJobQueue.h"
#include "Engine/Recovery/RecoveryQueueRunner.h"

namespace nuvra {

RecoveryController::RecoveryController(ArchiveEngine& engine, RecoveryJobQueue& queue, QObject* parent)
    : QObject(parent), m_engine(engine), m_queue(queue) {
    connect(&m_queue, &RecoveryJobQueue::recoveryJobsChanged, this,
            [this] { setRecoveryJobs(m_queue.recoveryJobs()); });
    connect(&m_queue, &RecoveryJobQueue::activeRecoveryJobIDChanged, this,
            [this] { setActiveRecoveryJobID(m_queue.activeRecoveryJobID()); });
    m_runner = std::make_unique<RecoveryQueueRunner>(*this, m_queue, m_engine);
}

RecoveryController::~RecoveryController() = default;

void RecoveryController::loadRecoveryJobs() {
    m_queue.loadRecoveryJobs();
    setRecoveryJobs(m_queue.recoveryJobs());
}

void RecoveryController::publishRecoveryQueue(bool isRunning, const std::optional<QString>& activeJobID) {
    setIsRecoveryQueueRunning(isRunning);
    m_queue.setActiveRecoveryJobID(activeJobID);
}

bool RecoveryController::activeRecoveryJobDidFail() const { return m_queue.activeRecoveryJobDidFail(); }

void RecoveryController::setActiveRecoveryJobDidFail(bool failed) { m_queue.setActiveRecoveryJobDidFail(failed); }

const KeychainSecretStore& RecoveryController::recoverySecureStore() const { return m_queue.recoverySecureStore(); }

void RecoveryController::runRecoveryQueue() { m_runner->run(); }

void RecoveryController::pauseRecoveryQueue() { m_runner->pause(); }

void RecoveryController::retryRecoveryJob(const QString& id) { m_runner->retry(id); }

void RecoveryController::removeRecoveryJob(const QString& id) { m_runner->remove(id); }

void RecoveryController::clearRecoveryJobs() { m_runner->clear(); }

}  // namespace nuvra
