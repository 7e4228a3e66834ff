#include "Engine/Recovery/RecoveryQueueDriver.h"

#include "Core/Localization.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"

namespace nuvra {

RecoveryQueueDriver::RecoveryQueueDriver(Context context, QObject* parent) : QObject(parent), m_context(context) {
    m_idleWaiter.setInterval(idlePollMilliseconds);
    connect(&m_idleWaiter, &QTimer::timeout, this, &RecoveryQueueDriver::lookWhetherIdle);
    connect(&m_context.recovery, &RecoveryController::recoveryOperationEnded, this, &RecoveryQueueDriver::takeOutcome);
    connect(&m_context.recovery, &RecoveryController::recoveryJobPostponed, this, &RecoveryQueueDriver::postpone);
}

void RecoveryQueueDriver::run() {
    if (m_context.queue.recoveryJobs().isEmpty() || refusedWhileBusy()) return;
    m_postponed.clear();
    setRunning(true);
    step();
}

void RecoveryQueueDriver::pause() { setRunning(false); }

bool RecoveryQueueDriver::refusedWhileBusy() {
    // The queue's own replay keeps the engine busy while it runs: the user's reordering then only waits.
    // Any other operation refuses the start, as it refuses every other one: a queue started under it would
    // replay its jobs, reopening their vaults, once it ended.
    if (m_context.recovery.isRecoveryQueueRunning()) return false;
    return m_context.runner.refuseWhileBusy(QStringLiteral("İş Kuyruğu"));
}

void RecoveryQueueDriver::retry(const QString& id) {
    if (refusedWhileBusy()) return;
    m_context.queue.moveRecoveryJobToFront(id);
    m_postponed.clear();
    setRunning(true);
    step();
}

void RecoveryQueueDriver::remove(const QString& id) {
    m_context.queue.removeRecoveryJob(id);
    // A replay of it may still run; its outcome no longer names the active job and is dropped.
    if (m_context.queue.activeRecoveryJobID() == id) m_context.queue.setActiveRecoveryJobID(std::nullopt);
    if (m_context.queue.recoveryJobs().isEmpty()) setRunning(false);
}

void RecoveryQueueDriver::clear() {
    m_idleWaiter.stop();
    m_context.queue.clearRecoveryJobs();
    setRunning(false);
}

void RecoveryQueueDriver::step() {
    if (!m_context.recovery.isRecoveryQueueRunning()) return;
    if (m_context.runner.isBusy()) {
        waitUntilIdle();
        return;
    }
    if (m_context.queue.activeRecoveryJobID()) return;
    const RecoveryJobQueue::JobPointer job = nextJob();
    if (!job) {
        setRunning(false);
        // Jobs put off are not done: only a drained queue is announced.
        if (m_context.queue.recoveryJobs().isEmpty())
            m_context.notifications.scheduleNotification(localized("İş kuyruğu tamamlandı"),
                                                         localized("Kurtarma kuyruğundaki tüm işler işlendi."), false,
                                                         std::nullopt, {});
        return;
    }
    m_idleWaiter.stop();
    // The job stays queued while it runs; only its outcome takes it out.
    m_context.queue.setActiveRecoveryJobID(job->id());
    m_context.queue.setActiveRecoveryJobDidFail(false);
    m_context.recovery.replayRecoveryJob(job);
}

std::shared_ptr<const RecoveryJob> RecoveryQueueDriver::nextJob() const {
    for (const RecoveryJobQueue::JobPointer& job : m_context.queue.recoveryJobs())
        if (!m_postponed.contains(job->id())) return job;
    return nullptr;
}

void RecoveryQueueDriver::waitUntilIdle() {
    if (!m_idleWaiter.isActive()) m_idleWaiter.start();
}

void RecoveryQueueDriver::lookWhetherIdle() {
    const bool running = m_context.recovery.isRecoveryQueueRunning();
    if (running && !m_context.queue.activeRecoveryJobID() && m_context.runner.isBusy()) return;
    m_idleWaiter.stop();
    if (running && !m_context.queue.activeRecoveryJobID()) step();
}

void RecoveryQueueDriver::takeOutcome(const QString& jobID, OperationOutcome outcome) {
    // Settled from the event loop: an outcome may arrive while the replay is still being started, and
    // draining many quick jobs must not nest one step inside the next.
    QMetaObject::invokeMethod(
        this, [this, jobID, outcome] { settle(jobID, outcome); }, Qt::QueuedConnection);
}

void RecoveryQueueDriver::settle(const QString& jobID, OperationOutcome outcome) {
    // A job removed or cleared meanwhile: whatever its replay did, nothing is left to decide.
    if (m_context.queue.activeRecoveryJobID() != jobID) return;
    if (outcome == OperationOutcome::finished && !m_context.queue.activeRecoveryJobDidFail()) {
        m_context.queue.setActiveRecoveryJobID(std::nullopt);
        m_context.queue.removeRecoveryJob(jobID);
        step();
        return;
    }
    // Failed, cancelled, refused, or only reopened its vault: the job waits at the head for the user.
    m_context.queue.setActiveRecoveryJobDidFail(false);
    m_context.queue.setActiveRecoveryJobID(std::nullopt);
    setRunning(false);
}

void RecoveryQueueDriver::postpone(const QString& jobID) {
    if (m_context.queue.activeRecoveryJobID() != jobID) return;
    m_postponed.insert(jobID);
    m_context.queue.setActiveRecoveryJobDidFail(false);
    m_context.queue.setActiveRecoveryJobID(std::nullopt);
    // From the event loop, as an outcome is settled: the prompt's own call goes on first.
    QMetaObject::invokeMethod(this, &RecoveryQueueDriver::step, Qt::QueuedConnection);
}

void RecoveryQueueDriver::setRunning(bool running) {
    m_context.recovery.publishRecoveryQueue(running, m_context.queue.activeRecoveryJobID());
}

}  // namespace nuvra
