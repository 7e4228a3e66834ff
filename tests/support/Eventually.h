#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace nuvra::test {

// For work that finishes on another thread without telling the test (the settings writer): polls until
// `condition` holds, false after a minute (a bound against a hang only). Unlike QTest::qWaitFor it never runs the event loop, so
// nothing queued there (a store's hand-over to its writer) happens on the test's behalf.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace nuvra::test
