// The key-derivation executor: independent derivations overlap, the memory bound holds them back, and
// results (and failures) come back as the derivation gave them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "Models/ArchiveError.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Crypto/KeyDerivationExecutor.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;  // only a failing executor waits this long

// Polls about once a millisecond and gives up after the deadline. A condition that already holds
// returns true without sleeping, and the steady clock keeps changes of the system time out of the
// measurement.
template <typename Condition>
bool becomes(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(KeyDerivationExecutor, IndependentDerivationsRunAtTheSameTime) {
    // Each derivation waits at the latch for the others: one after the other, none would get past it.
    KeyDerivationExecutor executor(3 * 64 * 1024 * 1024ull);
    // Opens when all three jobs have counted down, which needs all three to be running: the bound
    // is exactly three times the cost of one.
    std::latch together(3);
    std::vector<KeyDerivationExecutor::Job<bool>> jobs;
    for (int i = 0; i < 3; ++i)
        jobs.push_back(executor.submit(64 * 1024 * 1024ull, [&together] {
            together.count_down();
            // Polling instead of blocking in wait() lets a job return false after the deadline if
            // the others never start, so the test fails rather than hangs.
            return becomes([&] { return together.try_wait(); });
        }));
    // get() also waits for the job, so none still uses the latch when it is destroyed.
    for (const auto& job : jobs) EXPECT_TRUE(job.get());
}

TEST(KeyDerivationExecutor, MemoryBoundHoldsBackWhatDoesNotFit) {
    struct Row {
        const char* name;
        quint64 bound;
        std::vector<quint64> costs;
        int runningAtOnce;
    };
    // The costs are plain units here. With a bound of 3, two jobs of 2 would need 4, so one waits.
    // With a bound of 4, the first two jobs of 2 fill it and the third waits. A job of 5 under a
    // bound of 1 still runs, or it could never finish, but nothing runs beside it.
    const Row rows[] = {
        {"two of three fit", 2, {1, 1, 1}, 2},
        {"all fit", 4, {1, 1, 1, 1}, 4},
        {"one of two fits", 3, {2, 2}, 1},
        {"exactly the bound", 4, {2, 2, 1}, 2},
        {"larger than the bound runs alone", 1, {5, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyDerivationExecutor executor(row.bound);
        std::promise<void> open;
        // Holds every started job in place, so the running and waiting counts settle and can be
        // compared.
        const std::shared_future<void> gate = open.get_future().share();
        std::atomic<quint64> inFlight = 0;
        std::atomic<quint64> peak = 0;
        std::vector<KeyDerivationExecutor::Job<int>> jobs;
        for (const quint64 cost : row.costs)
            jobs.push_back(executor.submit(cost, [&, cost] {
                const quint64 now = inFlight += cost;
                quint64 seen = peak;
                // Raises the peak to this job's total. A failed exchange reloads the current peak
                // into seen, so the loop ends once another thread has stored a value at least as
                // high.
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                gate.wait();
                // Subtracted while the job still holds its share of the bound, so a successor
                // cannot start early and inflate the peak.
                inFlight -= cost;
                return int(cost);
            }));
        const int count = int(row.costs.size());
        EXPECT_TRUE(becomes([&] {
            return executor.runningCount() == row.runningAtOnce &&
                   executor.waitingCount() == count - row.runningAtOnce;
        })) << "running " << executor.runningCount() << ", waiting " << executor.waitingCount();
        open.set_value();
        for (int i = 0; i < count; ++i) EXPECT_EQ(jobs[i].get(), int(row.costs[i]));
        // The oversized job alone peaks at 5 under a bound of 1, so rows that run one job at a
        // time are left out.
        if (row.runningAtOnce > 1) EXPECT_LE(peak.load(), row.bound);
        // A job hands its result over before it gives its memory back.
        EXPECT_TRUE(becomes([&] { return executor.runningCount() == 0; })) << "running " << executor.runningCount();
    }
}

TEST(KeyDerivationExecutor, GivesTheDerivedKeysAndPassesFailuresOn) {
    KeyDerivationExecutor executor(KeyDerivationExecutor::maximumSharedBoundBytes);
    const Argon2idParameters parameters = testing::kFastParameters;
    // Executor costs are bytes, while the parameters count KiB. Widening before the multiplication
    // keeps it from wrapping in 32 bits.
    const quint64 cost = quint64(parameters.memoryKiB) * 1024;
    const QByteArray salt(32, 's');
    const auto derive = [&](const char* password) {
        // The pointer is captured by value because the parameter is gone once derive returns. Salt
        // and parameters are locals of the test, which waits for all three jobs.
        return executor.submit(cost, [&, password] {
            return KeyDerivation::deriveKey(SecureBytes::copyOf(QByteArrayView(password)), salt, parameters, 32);
        });
    };
    const auto first = derive("first");
    const auto second = derive("second");
    // Submitting an empty password does not fail here; the error surfaces at get().
    const auto empty = derive("");
    EXPECT_EQ(first.get().view(),
              KeyDerivation::deriveKey(SecureBytes::copyOf(QByteArrayView("first")), salt, parameters, 32).view());
    EXPECT_NE(second.get().view(), first.get().view());
    EXPECT_EQ(testing::archiveErrorOf([&] { empty.get(); }), ArchiveError::passwordRequired);
}

TEST(KeyDerivationExecutor, SharedBoundIsHalfTheAvailableMemoryUpToItsCap) {
    const quint64 mib = 1024 * 1024;
    struct Row {
        quint64 available;
        quint64 bound;
    };
    // Half of 300 MiB is 150 MiB. Half of 64 GiB would be 32 GiB, so there the cap decides.
    const Row rows[] = {
        {0, 0},
        {300 * mib, 150 * mib},
        {1024 * mib, 512 * mib},
        {64 * 1024 * mib, KeyDerivationExecutor::maximumSharedBoundBytes},
    };
    for (const Row& row : rows) EXPECT_EQ(KeyDerivationExecutor::boundFor(row.available), row.bound) << row.available;
    // The cap leaves room for three derivations at the highest permitted memory cost side by side.
    EXPECT_GE(KeyDerivationExecutor::maximumSharedBoundBytes, 3ull * Argon2idParameters::maximumMemoryKiB * 1024);
}

}  // namespace
}  // namespace nuvra
