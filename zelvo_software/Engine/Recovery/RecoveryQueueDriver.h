#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

#include "Engine/Operations/OperationOutcome.h"

namespace nuvra {

class NotificationController;
class OperationRunner;
class RecoveryController;
class RecoveryJob;
class RecoveryJobQueue;

// Runs the recovery queue one job at a time on the GUI thread. A job stays queued while its replay
// runs; the operation runner tells it how the replay's operation ended (under the job's id),
// and only an operation that finished without failing removes the job and its secrets and starts the
// next one. Anything else keeps the job at the head and stops the queue until the user starts it again.
// A foreground operation that is no replay refuses the queue's start; one that runs when the next job is
// due is waited for on a timer. A job the user puts off (its password prompt cancelled) stays where it is,
// unfailed, and the run goes on with the jobs behind it.
class RecoveryQueueDriver : public QObject {
    Q_OBJECT

public:
    // How often a waiting queue looks whether the foreground operation has ended.
    static constexpr int idlePollMilliseconds = 250;

    struct Context {
        // Its owner, which replays the jobs and publishes the queue's state; the driver lives as long.
        RecoveryController& recovery;
        RecoveryJobQueue& queue;
        // Whether a foreground operation runs, so that the next job waits for it.
        OperationRunner& runner;
        // Told once the queue has drained.
        NotificationController& notifications;
    };
    explicit RecoveryQueueDriver(Context context, QObject* parent = nullptr);

    // Starts the queue; nothing with an empty queue. Refused, with the busy alert, while an operation
    // that is not the queue's own runs.
    void run();
    // Stops starting jobs; a replay already running goes on, and its job still leaves on success.
    void pause();
    // Moves the job to the head and starts the queue; a job of the running queue finishes first. Refused
    // as a start is.
    void retry(const QString& id);
    // Takes one job and its secrets out; a running replay of it is left to end unobserved.
    void remove(const QString& id);
    // Empties the queue with every secret and the stored list.
    void clear();

private:
    bool refusedWhileBusy();
    void step();
    void waitUntilIdle();
    void lookWhetherIdle();
    void takeOutcome(const QString& jobID, OperationOutcome outcome);
    void postpone(const QString& jobID);
    // The first queued job this run has not put off; null when none is left.
    std::shared_ptr<const RecoveryJob> nextJob() const;
    void settle(const QString& jobID, OperationOutcome outcome);
    void setRunning(bool running);

    Context m_context;
    QTimer m_idleWaiter;
    QSet<QString> m_postponed;  // jobs put off during this run
};

}  // namespace nuvra
