#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace nuvra {

// Runs Argon2id derivations, each on a thread of its own, as many at once as their memory costs fit
// under one bound; a derivation costlier than the whole bound runs when nothing else does. Independent
// keys (a hidden volume's three, an opening's two) then cost one derivation's time, while several
// packs and opens at once cannot push the machine into swap.
class KeyDerivationExecutor {
public:
    // The process-wide bound: half the memory available at first use, at most this (three derivations at
    // the highest cost a header allows fit under it).
    static constexpr quint64 maximumSharedBoundBytes = 1ull << 30;

    // One derivation's result. Copies share it; the last copy waits for the derivation's thread, so no
    // derivation (nor the secrets it holds) outlives its users.
    template <typename T>
    class Job {
    public:
        Job() = default;
        bool valid() const noexcept { return m_state != nullptr; }
        // Waits for the result; rethrows the derivation's failure.
        const T& get() const { return m_state->result.get(); }

    private:
        friend class KeyDerivationExecutor;
        struct State {
            std::shared_future<T> result;
            std::thread thread;
            ~State() {
                if (thread.joinable()) thread.join();
            }
        };
        std::shared_ptr<State> m_state;
    };

    explicit KeyDerivationExecutor(quint64 memoryBoundBytes);
    KeyDerivationExecutor(const KeyDerivationExecutor&) = delete;
    KeyDerivationExecutor& operator=(const KeyDerivationExecutor&) = delete;

    static KeyDerivationExecutor& shared();
    // Half of `availableBytes`, at most maximumSharedBoundBytes.
    static quint64 boundFor(quint64 availableBytes) noexcept;

    quint64 memoryBoundBytes() const noexcept { return m_bound; }
    // Derivations holding their memory now, and those waiting for it.
    int runningCount() const;
    int waitingCount() const;

    // Starts `derive` (which costs `memoryBytes`) once its memory fits beside the running ones.
    template <typename Fn>
    Job<std::invoke_result_t<Fn&>> submit(quint64 memoryBytes, Fn derive) {
        using T = std::invoke_result_t<Fn&>;
        Job<T> job;
        job.m_state = std::make_shared<typename Job<T>::State>();
        std::packaged_task<T()> task(std::move(derive));
        job.m_state->result = task.get_future().share();
        job.m_state->thread = std::thread([this, memoryBytes, task = std::move(task)]() mutable {
            nameThread();
            const Admission admission(*this, memoryBytes);
            task();
        });
        return job;
    }

private:
    class Admission {
    public:
        Admission(KeyDerivationExecutor& executor, quint64 bytes);
        ~Admission();

    private:
        KeyDerivationExecutor& m_executor;
        quint64 m_bytes;
    };

    static void nameThread();

    const quint64 m_bound;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    quint64 m_reserved = 0;
    int m_running = 0;
    int m_waiting = 0;
};

}  // namespace nuvra
