#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "Core/CancellationToken.h"

namespace nuvra {

// One thread and a FIFO queue: jobs run one after the other, in the order they arrived, each under its
// own cancellation token. Every job's future is completed with its value or its exception, also after
// cancellation, so that temporary items in a result always reach their owner. A job whose token is
// cancelled before it starts is not run; its future ends with TaskCancelled.
class SerialExecutor {
public:
    explicit SerialExecutor(QString threadName = {});
    // Jobs still queued are completed with TaskCancelled without running; a running job is waited for.
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    template <typename Fn>
    auto run(CancellationToken token, Fn&& fn) -> QFuture<std::invoke_result_t<std::decay_t<Fn>&>>;

    // Whether the calling thread is this executor's thread.
    bool isCurrentThread() const noexcept { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    struct Job {
        virtual ~Job() = default;
        virtual void run() = 0;      // on the executor's thread
        virtual void abandon() = 0;  // completes the future without running
    };

    template <typename T, typename Fn>
    struct TypedJob final : Job {
        TypedJob(CancellationToken token, Fn fn) : m_token(std::move(token)), m_fn(std::move(fn)) {}

        void run() override {
            // Cancelled before it started: it has made nothing that needs handing over, so it is skipped.
            if (m_token.isCancelled()) return abandon();
            CancellationScope scope(m_token);
            try {
                if constexpr (std::is_void_v<T>) {
                    m_fn();
                } else {
                    m_promise.addResult(m_fn());
                }
            } catch (...) {
                m_promise.setException(std::current_exception());
            }
            m_promise.finish();
        }

        void abandon() override {
            m_promise.setException(std::make_exception_ptr(TaskCancelled{}));
            m_promise.finish();
        }

        CancellationToken m_token;
        Fn m_fn;
        QPromise<T> m_promise;
    };

    void enqueue(std::unique_ptr<Job> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Job>> m_queue;
    bool m_stopping = false;
    QString m_threadName;
    std::thread m_thread;
};

template <typename Fn>
auto SerialExecutor::run(CancellationToken token, Fn&& fn) -> QFuture<std::invoke_result_t<std::decay_t<Fn>&>> {
    using T = std::invoke_result_t<std::decay_t<Fn>&>;
    auto job = std::make_unique<TypedJob<T, std::decay_t<Fn>>>(std::move(token), std::forward<Fn>(fn));
    job->m_promise.start();
    QFuture<T> future = job->m_promise.future();
    enqueue(std::move(job));
    return future;
}

}  // namespace nuvra
