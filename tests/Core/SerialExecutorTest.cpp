/*
 * Pins down how SerialExecutor treats its jobs: one at a time in arrival order on a thread of its
 * own, each under its own cancellation token, with the value or exception delivered through a
 * QFuture. Latches hold a job at a known point, so that later jobs are certain to be queued behind
 * it when a test cancels or destroys something. Jobs capture locals by reference, so a test has to
 * wait for them before those locals go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Core/SerialExecutor.h"
#include "Models/ArchiveError.h"
#include "support/ConcurrencyProbes.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;

TEST(SerialExecutorTest, RunsJobsOneAfterAnotherInArrivalOrder) {
    SerialExecutor executor;
    std::latch firstStarted(1);
    std::latch releaseFirst(1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    auto job = [&](int id) {
        // The id is copied because the parameter is gone by the time the job runs; the latches,
        // counters and list are shared by reference.
        return [&, id] {
            // The job counts itself in before the maximum is taken, so a maximum of 2 would mean
            // that two jobs overlapped.
            mostRunning = std::max(mostRunning.load(), ++running);
            if (id == 0) {
                firstStarted.count_down();
                releaseFirst.wait();
            }
            {
                std::lock_guard lock(mutex);
                order.push_back(id);
            }
            --running;
        };
    };

    std::vector<QFuture<void>> futures;
    futures.push_back(executor.run(CancellationToken{}, job(0)));
    // Job 0 must be running, not merely queued, before the others arrive; it then keeps the worker
    // busy until it is released.
    firstStarted.wait();
    for (int id = 1; id < 20; ++id) futures.push_back(executor.run(CancellationToken{}, job(id)));
    // Everything behind the blocked job waits for it.
    for (int id = 1; id < 20; ++id) EXPECT_FALSE(futures[id].isFinished());
    releaseFirst.count_down();
    for (auto& future : futures) future.waitForFinished();

    std::vector<int> expected(20);
    for (int id = 0; id < 20; ++id) expected[id] = id;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(mostRunning.load(), 1);
}

TEST(SerialExecutorTest, TwoExecutorsRunInParallel) {
    SerialExecutor first;
    SerialExecutor second;
    EXPECT_TRUE(test::runTogether(first, second));
}

TEST(SerialExecutorTest, RunsOnItsOwnThread) {
    SerialExecutor executor("test-worker");
    const auto caller = std::this_thread::get_id();
    auto ids = executor.run(CancellationToken{}, [&executor] {
        return std::pair{std::this_thread::get_id(), executor.isCurrentThread()};
    });
    const auto [jobThread, isCurrent] = ids.result();
    EXPECT_NE(jobThread, caller);
    EXPECT_TRUE(isCurrent);
    // The answer depends on the calling thread: true within the job, false here for the same
    // executor.
    EXPECT_FALSE(executor.isCurrentThread());
}

TEST(SerialExecutorTest, DeliversValuesAndExceptions) {
    SerialExecutor executor;
    EXPECT_EQ(executor.run(CancellationToken{}, [] { return QStringLiteral("kasa"); }).result(), "kasa");

    // A unique_ptr cannot be copied out of the future, so the value is moved out with takeResult.
    auto moveOnly = executor.run(CancellationToken{}, [] { return std::make_unique<int>(7); });
    moveOnly.waitForFinished();
    EXPECT_EQ(*moveOnly.takeResult(), 7);

    // The body only throws, so without the written return type the lambda would return void and
    // the future would carry no int.
    auto failing = executor.run(CancellationToken{}, []() -> int { throw ArchiveError(ArchiveError::invalidHeader); });
    try {
        failing.result();
        FAIL() << "expected the job's error";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.code(), ArchiveError::invalidHeader);
    }

    auto failingVoid = executor.run(CancellationToken{}, [] { throw std::runtime_error("disk"); });
    // A void future has no result to ask for; waiting on it is what rethrows the job's exception.
    EXPECT_THROW(failingVoid.waitForFinished(), std::runtime_error);

    // A failed job leaves the executor usable.
    EXPECT_EQ(executor.run(CancellationToken{}, [] { return 3; }).result(), 3);
}

TEST(SerialExecutorTest, InstallsEachJobsTokenAsTheCurrentOne) {
    SerialExecutor executor;
    CancellationToken cancelled;
    cancelled.cancel();

    // The outcome is the same whether the executor skips the job or the job reaches
    // throwIfCancelled: either way the future reports TaskCancelled.
    auto stopped = executor.run(cancelled, [] {
        throwIfCancelled();
        return 1;
    });
    EXPECT_THROW(stopped.result(), TaskCancelled);

    // The next job sees its own token, not the previous job's.
    auto fresh = executor.run(CancellationToken{}, [] {
        throwIfCancelled();
        return CancellationToken::current().isCancelled();
    });
    EXPECT_FALSE(fresh.result());
}

TEST(SerialExecutorTest, ResultOfACancelledJobStillReachesTheCaller) {
    SerialExecutor executor;
    CancellationToken token;
    std::latch started(1);
    std::latch cancelledNow(1);
    // One latch shows that the job has begun, the other keeps it there until the token is
    // cancelled, so the returned value is certain to be true.
    auto future = executor.run(token, [&] {
        started.count_down();
        cancelledNow.wait();
        // A job that finishes its work regardless hands its value over, e.g. a temporary file.
        return CancellationToken::current().isCancelled();
    });
    started.wait();
    token.cancel();
    cancelledNow.count_down();
    EXPECT_TRUE(future.result());
    // Cancelling the token leaves the future itself uncancelled, which is why its result can still
    // be read.
    EXPECT_FALSE(future.isCanceled());
}

TEST(SerialExecutorTest, AJobCancelledBeforeItStartsIsSkipped) {
    SerialExecutor executor;
    std::latch started(1);
    std::latch release(1);
    auto blocking = executor.run(CancellationToken{}, [&] {
        started.count_down();
        release.wait();
    });
    started.wait();
    CancellationToken token;
    std::atomic<bool> skippedRan{false};
    auto skipped = executor.run(token, [&] {
        skippedRan = true;
        return 1;
    });
    auto next = executor.run(CancellationToken{}, [] { return 2; });
    // The worker is still held by the blocking job, so the cancellation is sure to come before the
    // second job's turn.
    token.cancel();
    release.count_down();
    EXPECT_THROW(skipped.waitForFinished(), TaskCancelled);
    EXPECT_FALSE(skippedRan.load());
    // The queue goes on with the next job.
    EXPECT_EQ(next.result(), 2);
    // The blocking job uses latches declared after the executor, and these are destroyed before
    // it, so the job must have ended by then.
    blocking.waitForFinished();
}

TEST(SerialExecutorTest, DestructionFinishesTheRunningJobAndFailsQueuedOnes) {
    // Everything the jobs and the releaser touch is declared outside the block, because it has to
    // outlive the executor.
    std::latch started(1);
    std::latch release(1);
    QFuture<int> running;
    QFuture<int> queued;
    std::atomic<bool> queuedRan{false};
    std::thread releaser;
    {
        SerialExecutor executor;
        running = executor.run(CancellationToken{}, [&] {
            started.count_down();
            release.wait();
            return 5;
        });
        queued = executor.run(CancellationToken{}, [&] {
            queuedRan = true;
            return 6;
        });
        // Without this wait the destructor could find the first job still in the queue and fail it
        // too.
        started.wait();
        // Needs its own thread, since this one is about to block in the destructor. The queued
        // future fails first, that opens the latch, the running job returns 5, and only then can
        // the destructor finish.
        releaser = std::thread([&] {
            // Let the destructor take the queue first; the running job then ends.
            while (!queued.isFinished()) std::this_thread::yield();
            release.count_down();
        });
    }
    releaser.join();
    EXPECT_EQ(running.result(), 5);
    EXPECT_THROW(queued.waitForFinished(), TaskCancelled);
    EXPECT_FALSE(queuedRan.load());
}

}  // namespace
}  // namespace nuvra
