#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Core/ComputePool.h"

namespace nuvra {
namespace {

using namespace std::chrono_literals;

TEST(ComputePoolTest, SharedPoolHasOneThreadPerCore) {
    EXPECT_EQ(ComputePool::shared().threadCount(), std::max(1u, std::thread::hardware_concurrency()));
}

TEST(ComputePoolTest, ResultsAndExceptionsReachTheirFutures) {
    ComputePool pool(3, 8);
    std::vector<std::future<int>> results;
    for (int i = 0; i < 50; ++i) results.push_back(pool.submit([i] { return i * i; }));
    auto failing = pool.submit([]() -> int { throw std::runtime_error("block failed"); });
    for (int i = 0; i < 50; ++i) EXPECT_EQ(results[size_t(i)].get(), i * i);
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(ComputePoolTest, SubmitWaitsWhileTheQueueIsFullAndNeverRunsMoreJobsThanThreads) {
    ComputePool pool(2, 2);
    std::counting_semaphore<8> gate(0);
    std::atomic<int> running{0}, mostRunning{0};
    auto job = [&] {
        const int now = ++running;
        int seen = mostRunning.load();
        while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
        }
        gate.acquire();
        --running;
    };
    std::vector<std::future<void>> jobs;
    for (int i = 0; i < 4; ++i) jobs.push_back(pool.submit(job));  // two running, two queued
    std::atomic<bool> fifthQueued{false};
    std::thread producer([&] {
        jobs.push_back(pool.submit(job));
        fifthQueued = true;
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fifthQueued.load());  // held back by the bound
    gate.release(5);
    producer.join();
    for (auto& f : jobs) f.get();
    EXPECT_TRUE(fifthQueued.load());
    EXPECT_EQ(mostRunning.load(), 2);
}

// A caller that must never wait (the GUI thread) hands its job in at once, also while block jobs fill the
// queue, and its job runs before them; its value or exception comes through a QFuture it can await.
TEST(ComputePoolTest, RunNeverWaitsForSpaceAndGoesAheadOfQueuedBlocks) {
    ComputePool pool(1, 1);
    std::binary_semaphore gate(0);
    std::vector<int> order;
    std::mutex orderMutex;
    const auto record = [&](int id) {
        const std::lock_guard lock(orderMutex);
        order.push_back(id);
    };
    auto holding = pool.submit([&] { gate.acquire(); });
    std::this_thread::sleep_for(50ms);             // the one thread holds the first job
    auto block = pool.submit([&] { record(1); });  // fills the queue
    // Were run() to wait for space, these calls would never return: the gate opens only after them.
    QFuture<int> urgent = pool.run([&] {
        record(2);
        return 42;
    });
    QFuture<int> failing = pool.run([]() -> int { throw std::runtime_error("filter failed"); });
    gate.release();
    holding.get();
    block.get();
    EXPECT_EQ(urgent.result(), 42);
    EXPECT_THROW((void)failing.result(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace nuvra
