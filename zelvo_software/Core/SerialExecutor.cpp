#include "Core/SerialExecutor.h"

#include <pthread.h>

#include "Core/StackWiping.h"

namespace nuvra {

SerialExecutor::SerialExecutor(QString threadName) : m_threadName(std::move(threadName)) {
    m_thread = std::thread([this] { loop(); });
}

SerialExecutor::~SerialExecutor() {
    std::deque<std::unique_ptr<Job>> abandoned;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        abandoned.swap(m_queue);
    }
    m_wake.notify_all();
    for (auto& job : abandoned) job->abandon();
    m_thread.join();
}

void SerialExecutor::enqueue(std::unique_ptr<Job> job) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_queue.push_back(std::move(job));
        }
    }
    if (job) {
        job->abandon();  // the executor is going away
        return;
    }
    m_wake.notify_one();
}

void SerialExecutor::loop() {
    if (!m_threadName.isEmpty()) {
        // Linux limits thread names to 15 bytes.
        pthread_setname_np(pthread_self(), m_threadName.toUtf8().left(15).constData());
    }
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;  // stopping
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        job->run();
        job.reset();
        // What the job's frames held (a decrypted item's pieces among them) does not wait for the next job.
        wipeUsedStack();
    }
}

}  // namespace nuvra
