#pragma once

#include <memory>

namespace nuvra {

class RecoveryController;
class RecoveryJob;

// The recovery queue driver's operations as the recovery centre calls them, behind one seam: the
// engine's runner serves them in the application, tests watch them. Pausing is not here: the centre
// writes the engine's running flag itself.
class RecoveryQueueControl {
public:
    virtual ~RecoveryQueueControl() = default;
    // Starts the driver from the head of the queue; nothing with an empty queue.
    virtual void runRecoveryQueue() = 0;
    // Moves the job to the head of the queue and starts the driver.
    virtual void retryRecoveryJob(const RecoveryJob& job) = 0;
    // Drops the job with its secrets; an operation it started is not cancelled.
    virtual void removeRecoveryJob(const RecoveryJob& job) = 0;
    // Stops the driver and drops every job with its secrets.
    virtual void clearRecoveryJobs() = 0;
};

// The engine's runner behind the seam.
std::unique_ptr<RecoveryQueueControl> makeEngineRecoveryQueueControl(RecoveryController& recovery);

}  // namespace nuvra
