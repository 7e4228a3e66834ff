// The bridge that hands a result from work to the thread waiting for it.

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <thread>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "Metadata/BlockingBridge.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveErrors.h"

namespace nuvra {
namespace {

using testsupport::archiveErrorOf;

// Settles (or drops) the promise later, on a thread of its own.
template <typename T, typename Finish>
auto later(Finish finish) {
    // The promise can only be moved, so it passes from the parameter into the thread's own
    // closure, which must be mutable for finish to change it. The closure also holds its own copy
    // of finish, because the detached thread outlives this call. The short sleep lets the caller
    // normally be waiting before the result arrives.
    return [finish](std::promise<T> promise) {
        std::thread([finish, promise = std::move(promise)]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finish(promise);
        }).detach();
    };
}

TEST(BlockingBridge, HandsOverTheValueFromThisThreadOrAnother) {
    // Here the promise is settled on the calling thread before the work returns, so the result is
    // there before anyone waits. The list below arrives from another thread.
    EXPECT_EQ(runBlocking<int>([](std::promise<int> p) { p.set_value(7); }), 7);
    EXPECT_EQ(runBlocking<QStringList>(later<QStringList>([](auto& p) {
                  p.set_value(QStringList{"a", "b"});
              })),
              QStringList({"a", "b"}));
}

TEST(BlockingBridge, HandsOverTheErrorUnchanged) {
    try {
        runBlocking<bool>(
            later<bool>([](auto& p) { settle(p, []() -> bool { throw SystemError("FFmpeg", 5, "eof"); }); }));
        FAIL() << "no error";
    } catch (const SystemError& error) {
        // Catching by the concrete type and reading its fields shows that the exception crosses
        // the threads without being wrapped or reduced to a message.
        EXPECT_EQ(error.domain(), "FFmpeg");
        EXPECT_EQ(error.code(), 5);
    }
    EXPECT_THROW(runBlocking<bool>([](std::promise<bool> p) { settle(p, []() -> bool { throw TaskCancelled{}; }); }),
                 TaskCancelled);
    EXPECT_EQ(archiveErrorOf([] {
                  runBlocking<bool>([](std::promise<bool> p) {
                      settle(p, []() -> bool { throw ArchiveError(ArchiveError::metadataSanitizationFailed); });
                  });
              }),
              ArchiveError::metadataSanitizationFailed);
}

TEST(BlockingBridge, WorkThatEndsWithoutAResultIsATerminatedProcess) {
    // The unused promise is destroyed when the lambda returns, so no result can ever come. The
    // second case does the same later on another thread, where the moved-to local dies at the end
    // of finish.
    EXPECT_EQ(archiveErrorOf([] { runBlocking<bool>([](std::promise<bool>) {}); }), ArchiveError::processTerminated);
    EXPECT_EQ(
        archiveErrorOf([] { runBlocking<int>(later<int>([](auto& p) { std::promise<int> dropped = std::move(p); })); }),
        ArchiveError::processTerminated);
}

}  // namespace
}  // namespace nuvra
