#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "Metadata/Isolation/ScrubWorkerLimits.h"
#include "Metadata/Isolation/ScrubWorkerProcess.h"

namespace nuvra {

// The children that read files from outside: at most `childCount` of them, started when first needed and
// kept for the next file, started again after one dies. Any thread may ask; a request waits for a free
// child. Threading: one mutex guards the idle children and the count of those at work; a child is used by
// one thread at a time, outside the lock.
class ScrubWorkerPool {
public:
    explicit ScrubWorkerPool(ScrubWorkerSettings settings) : m_settings(std::move(settings)) {}
    // Ends every idle child; none may be at work.
    ~ScrubWorkerPool();
    ScrubWorkerPool(const ScrubWorkerPool&) = delete;
    ScrubWorkerPool& operator=(const ScrubWorkerPool&) = delete;

    // The process's pools, one slot for each thread of the compute pool: of the helper program that reads
    // pictures and documents, and of the one that reads movies.
    static const std::shared_ptr<ScrubWorkerPool>& shared();
    static const std::shared_ptr<ScrubWorkerPool>& sharedForMovies();

    // Asks a child, waiting for the answer at most the wall-clock limit for `fileBytes`. The job's current
    // token stops the child at once when cancelled (TaskCancelled). Anything but an answer (the child died,
    // was killed by its limits, overran its time, or could not be started) is `died` or `timedOut`.
    ScrubWorkerProcess::Exchange exchange(const ScrubRequest& request, qint64 fileBytes);

    const ScrubWorkerSettings& settings() const noexcept { return m_settings; }
    // The children waiting for a request (for tests: a dead one is never among them for long).
    std::vector<pid_t> idleProcessIds() const;

private:
    std::unique_ptr<ScrubWorkerProcess> acquire(const CancellationToken& token);
    void release(std::unique_ptr<ScrubWorkerProcess> process);

    ScrubWorkerSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<ScrubWorkerProcess>> m_idle;
    std::size_t m_busy = 0;
};

}  // namespace nuvra
