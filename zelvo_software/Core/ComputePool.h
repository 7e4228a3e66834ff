#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace nuvra {

// The process's threads for block work (deflate today): one pool sized to the cores, shared by every
// worker, so four packaging and opening workers together never run more block jobs than there are
// cores. The queue is bounded: submit() waits while it is full, which holds a fast producer back to
// the speed of the pool instead of piling blocks up in memory.
//
// Threading: the queue and the stop flag are guarded by m_mutex; a job runs without the lock. A job
// must not submit to the pool (it could wait on a full queue that only its own thread drains).
class ComputePool {
public:
    // The shared pool: one thread per core, at most `queuedJobsPerThread` jobs waiting per thread.
    static ComputePool& shared();
    static constexpr std::size_t queuedJobsPerThread = 4;

    ComputePool(std::size_t threadCount, std::size_t queueCapacity);
    // Runs the jobs already queued, then joins the threads.
    ~ComputePool();
    ComputePool(const ComputePool&) = delete;
    ComputePool& operator=(const ComputePool&) = delete;

    std::size_t threadCount() const noexcept { return m_threads.size(); }

    // Queues `fn` (waiting while the queue is full); the future carries its value or its exception.
    // `fn` must own what it reads: the caller may leave before the job runs.
    template <typename Fn>
    auto submit(Fn&& fn) -> std::future<std::invoke_result_t<std::decay_t<Fn>&>> {
        using T = std::invoke_result_t<std::decay_t<Fn>&>;
        auto task = std::make_shared<std::packaged_task<T()>>(std::forward<Fn>(fn));
        std::future<T> future = task->get_future();
        enqueue([task] { (*task)(); });
        return future;
    }

private:
    void enqueue(std::function<void()> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_jobAvailable;
    std::condition_variable m_spaceAvailable;
    std::deque<std::function<void()>> m_queue;
    std::size_t m_capacity;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace nuvra
