#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace nuvra {

// Thrown by throwIfCancelled(); distinct from any vault error so callers can tell
// a user's cancellation from a failure.
struct TaskCancelled : std::exception {
    const char* what() const noexcept override { return "task cancelled"; }
};

// A shared flag: copies observe the same cancellation.
class CancellationToken {
public:
    CancellationToken() : m_state(std::make_shared<State>()) {}

    void cancel() const noexcept;
    bool isCancelled() const noexcept { return m_state->cancelled.load(std::memory_order_relaxed); }
    void throwIfCancelled() const {
        if (isCancelled()) throw TaskCancelled{};
    }
    // When it was first cancelled, nothing before: what a cancelled job still does is timed from there.
    std::optional<std::chrono::steady_clock::time_point> cancelledAt() const noexcept;

    // The token of the job running on this thread (a fresh, never-cancelled one if none was installed).
    static CancellationToken current();

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<std::chrono::steady_clock::rep> cancelledAt{0};  // the clock's ticks; 0 until cancelled
    };
    std::shared_ptr<State> m_state;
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
