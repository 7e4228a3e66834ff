#pragma once

#include <sys/types.h>

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Metadata/Isolation/ReadingChildLimits.h"
#include "Metadata/Isolation/ReadingChildProcess.h"
#include "Metadata/Isolation/ReadingChildReaper.h"

namespace nuvra {

// The children that read files from outside: at most `childCount` of them, started when first needed (or
// ahead of it) and kept for the next file, started again after one dies. Any thread may ask; a request waits
// for a free child, or for the one starting ahead. Threading: one mutex guards the idle children, the list
// of those at work and the counts; a child is used by one thread at a time, outside the lock (an ending may
// only interrupt it, under the lock); a child started ahead is started on a thread of the pool's own; the
// pool's reaper (a thread of its own) ends the children it lets go of, joins the threads that started ahead,
// and reaps an idle child as soon as it dies. No call but the destructor waits for a child.
class ReadingChildPool {
public:
    // The log category of every pool and its children's starts.
    static constexpr const char* kLogCategory = "com.zelvosoftware.archive.ReadingChildren";

    explicit ReadingChildPool(ReadingChildSettings settings);
    // Stops a child still starting ahead, then ends every idle child; none may be at work.
    ~ReadingChildPool();
    ReadingChildPool(const ReadingChildPool&) = delete;
    ReadingChildPool& operator=(const ReadingChildPool&) = delete;

    // The process's pools, one slot for each thread of the compute pool: of the helper program that reads
    // pictures and documents, and of the one that reads movies.
    static const std::shared_ptr<ReadingChildPool>& shared();
    static const std::shared_ptr<ReadingChildPool>& sharedForMovies();
    // The gallery's: one child, which draws documents and pictures (previewWorkerLimits()).
    static const std::shared_ptr<ReadingChildPool>& sharedForPreviews();

    // Asks a child, waiting for the answer at most the wall-clock limit for `fileBytes`, a child that may
    // write the clean copy of such a file (one that may not is ended and another started). The job's current
    // token stops the child at once when cancelled (TaskCancelled). Anything but an answer is `died` or
    // `timedOut` (the child died, was killed by its limits or overran its time), or `notStarted`.
    ReadingChildProcess::Exchange exchange(const ChildRequest& request, qint64 fileBytes);

    // Starts a child on a thread of its own when the pool has none (idle, at work or starting), and returns
    // at once: a child's start (loading its libraries) then runs beside the caller's own work, and the first
    // request finds the child ready or waits only for the rest of its start.
    void startAhead();

    // Ends every child, and returns at once, leaving the reaping to others: an idle one ends at the end of its
    // input (the reaper reaps it), one at work as its request ends (which ends cancelled: TaskCancelled), on
    // its asker's thread. A child still starting ahead holds nothing yet and ends as soon as it has started.
    // The next request starts a new one.
    void endChildren();

    const ReadingChildSettings& settings() const noexcept { return m_settings; }
    // Whether a child could not be started (its program missing, silent, or of another build) since the
    // last call; clears it.
    bool takeStartFailure() noexcept { return m_startFailed.exchange(false); }
    // Whether a child said in its greeting that its fence did not wholly hold (the kernel lacks seccomp or
    // Landlock); the pool says it once in the log, as it says a child that cannot be started.
    bool readsUnfenced() const noexcept { return m_saidUnfenced.load(); }
    // Whether a child whose fence did not wholly hold was asked since the last call; clears it. Children
    // outlive a run, so each run asks for itself and says it once, as it says a child that cannot be started.
    bool takeUnfencedReading() noexcept { return m_readUnfenced.exchange(false); }
    // The children waiting for a request (for tests: a dead one is never among them for long).
    std::vector<pid_t> idleProcessIds() const;

private:
    friend struct ReadingChildPoolTestPeer;
    // Where the gallery's pool is kept (a test puts one of another program there).
    static std::shared_ptr<ReadingChildPool>& previewSlot();

    // A child taken, with the ending it was taken after and its place among those at work.
    struct Taken {
        std::unique_ptr<ReadingChildProcess> process;
        quint64 endings = 0;
        quint64 serial = 0;
    };
    // A child at work, which an ending interrupts.
    struct Working {
        quint64 serial;
        ReadingChildProcess* process;
    };
    // A child at work on the request, started if need be, that may write `writableBytes`; none when none
    // could start.
    Taken acquire(const CancellationToken& token, std::uint64_t writableBytes);
    // Lists a taken child as at work, under the lock; false when an ending came since it was taken.
    bool enlist(Taken& taken);
    // Hands a child back: kept when `keep` and no ending came since it was taken, else ended. Returns whether
    // an ending came meanwhile.
    bool release(Taken taken, bool keep);
    // Tells the reaper which children are idle; under the lock, after each change of them.
    void idleChanged();
    std::unique_ptr<ReadingChildProcess> takeIdle(pid_t pid);
    void finishStartAhead(std::unique_ptr<ReadingChildProcess> process, quint64 startedAfter);
    void noteFence(const ReadingChildProcess& process);

    ReadingChildSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<ReadingChildProcess>> m_idle;
    std::vector<Working> m_working;
    quint64 m_serials = 0;
    // Children at work, those starting ahead among them.
    std::size_t m_busy = 0;
    std::size_t m_startingAhead = 0;
    // Requests waiting for a child that starts ahead: each such child is promised to one of them.
    std::size_t m_awaitingAhead = 0;
    std::atomic<bool> m_startFailed{false};
    // How many times endChildren() was called.
    quint64 m_endings = 0;
    std::atomic<bool> m_saidUnfenced{false};
    std::atomic<bool> m_readUnfenced{false};
    CancellationToken m_aheadCancellation;
    std::thread m_ahead;
    // Last: it goes first, while everything it calls back into is still there.
    ReadingChildReaper m_reaper;
};

}  // namespace nuvra
