#pragma once

#include <chrono>
#include <semaphore>

#include "Core/CancellationToken.h"

namespace nuvra::test {

// Whether a job on `first` and a job on `second` run at the same time: each signals the other and
// waits for it, so only overlapping jobs can both succeed. Works for anything with run(token, fn).
template <typename A, typename B>
bool runTogether(A& first, B& second) {
    using namespace std::chrono_literals;
    std::binary_semaphore firstArrived(0);
    std::binary_semaphore secondArrived(0);
    auto a = first.run(CancellationToken{}, [&] {
        firstArrived.release();
        return secondArrived.try_acquire_for(30s);
    });
    auto b = second.run(CancellationToken{}, [&] {
        secondArrived.release();
        return firstArrived.try_acquire_for(30s);
    });
    const bool together = a.result();
    return b.result() && together;
}

}  // namespace nuvra::test
