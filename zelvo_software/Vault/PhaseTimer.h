#pragma once

#include <chrono>
#include <utility>

namespace nuvra {

// Runs `fn` and adds its wall-clock time to `bucket`, also when it throws.
template <typename Fn>
decltype(auto) timed(double& bucket, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    struct Lap {
        double& bucket;
        Clock::time_point start = Clock::now();
        ~Lap() { bucket += std::chrono::duration<double>(Clock::now() - start).count(); }
    } lap{bucket};
    return std::forward<Fn>(fn)();
}

}  // namespace nuvra
