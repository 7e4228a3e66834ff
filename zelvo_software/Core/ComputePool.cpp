#include "Core/ComputePool.h"

#include <openssl/crypto.h>
#include <pthread.h>

#include <algorithm>

#include "Core/StackWiping.h"

namespace nuvra {

ComputePool& ComputePool::shared() {
    // OpenSSL is set up before the pool, so its clean-up at exit comes after the pool's threads are joined
    // (exit handlers run in reverse order): a thread that ends after that clean-up would keep what OpenSSL
    // made for it, the random generator of a job that overwrote a file. (With no option asked for, the call
    // would do nothing; the configuration is what OpenSSL loads first anyway.)
    [[maybe_unused]] static const bool openSslReady = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    static ComputePool pool(cores, cores * queuedJobsPerThread);
    return pool;
}

ComputePool::ComputePool(std::size_t threadCount, std::size_t queueCapacity)
    : m_capacity(std::max<std::size_t>(queueCapacity, 1)) {
    threadCount = std::max<std::size_t>(threadCount, 1);
    m_threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) m_threads.emplace_back([this] { loop(); });
}

ComputePool::~ComputePool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobAvailable.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void ComputePool::enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(m_mutex);
        m_spaceAvailable.wait(lock, [this] { return m_queue.size() < m_capacity; });
        m_queue.push_back(std::move(job));
    }
    m_jobAvailable.notify_one();
}

void ComputePool::enqueueAhead(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_ahead.push_back(std::move(job));
    }
    m_jobAvailable.notify_one();
}

bool ComputePool::waitForIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_running == 0 && m_queue.empty() && m_ahead.empty(); });
}

void ComputePool::loop() {
    pthread_setname_np(pthread_self(), "compute");
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_jobAvailable.wait(lock, [this] { return m_stopping || !m_queue.empty() || !m_ahead.empty(); });
            if (!m_ahead.empty()) {
                job = std::move(m_ahead.front());
                m_ahead.pop_front();
            } else if (!m_queue.empty()) {
                job = std::move(m_queue.front());
                m_queue.pop_front();
            } else {
                break;  // stopping, and nothing left to run
            }
            ++m_running;
        }
        m_spaceAvailable.notify_one();
        job();  // a packaged task: its exception goes into the future
        job = nullptr;
        // What the block's frames held does not wait for the next job.
        wipeUsedStack();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
            if (m_running == 0 && m_queue.empty() && m_ahead.empty()) m_idle.notify_all();
        }
    }
    // What OpenSSL keeps for this thread goes now, not in a thread-exit handler that its clean-up may
    // already have taken away.
    OPENSSL_thread_stop();
}

}  // namespace nuvra
