#pragma once

#include <QFuture>
#include <QPromise>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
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
// the speed of the pool instead of piling blocks up in memory. A caller that must never wait (the GUI
// thread: the item filter, a large text-index search) uses run(), whose jobs skip the bound and go
// ahead of the queued blocks.
//
// Threading: both queues and the stop flag are guarded by m_mutex; a job runs without the lock. A job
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

    // Queues `fn` at once, never waiting for space, ahead of the jobs of submit(); the future carries its
    // value or its exception and can be awaited by a coroutine. `fn` must own what it reads.
    template <typename Fn>
    auto run(Fn&& fn) -> QFuture<std::invoke_result_t<std::decay_t<Fn>&>> {
        using T = std::invoke_result_t<std::decay_t<Fn>&>;
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        enqueueAhead([promise, fn = std::forward<Fn>(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    fn();
                } else {
                    promise->addResult(fn());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Waits until no job is queued or running, at most `timeout`; false when the time ran out.
    bool waitForIdle(std::chrono::milliseconds timeout);

private:
    void enqueue(std::function<void()> job);
    void enqueueAhead(std::function<void()> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_jobAvailable;
    std::condition_variable m_spaceAvailable;
    std::deque<std::function<void()>> m_queue;
    std::deque<std::function<void()>> m_ahead;  // run()'s jobs: unbounded, taken first
    std::size_t m_capacity;
    std::size_t m_running = 0;
    std::condition_variable m_idle;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace nuvra
