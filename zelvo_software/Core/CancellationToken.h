#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace nuvra {

// Thrown by throwIfCancelled(); distinct from any vault error so callers can tell
// a user's cancellation from a failure.
struct TaskCancelled : std::exception {
    const char* what() const noexcept override { return "task cancelled"; }
};

// A shared flag: copies observe the same cancellation.
class CancellationToken {
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const noexcept { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const noexcept { return m_flag->load(std::memory_order_relaxed); }
    void throwIfCancelled() const {
        if (isCancelled()) throw TaskCancelled{};
    }

    // The token of the job running on this thread (a fresh, never-cancelled one if none was installed).
    static CancellationToken current();

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
    friend class CancellationScope;
};

// Installs a token as the thread's current one for the lifetime of the scope.
class CancellationScope {
public:
    explicit CancellationScope(CancellationToken token);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    CancellationToken m_previous;
};

// Throws TaskCancelled when the current thread's job has been cancelled.
inline void throwIfCancelled() { CancellationToken::current().throwIfCancelled(); }

}  // namespace nuvra
