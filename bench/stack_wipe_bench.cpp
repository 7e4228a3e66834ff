// What wiping a thread's used stack after each job costs (Core/StackWiping): a serial worker's round trip of
// an empty job, the wipe included, by how deep the worker's stack was once used (the wipe zeroes that depth).

#include <alloca.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "Core/SerialExecutor.h"

using namespace nuvra;

namespace {

// Uses `depth` bytes of the calling thread's stack, as a deep job would.
[[gnu::noinline]] void useStack(std::size_t depth) {
    auto* area = static_cast<char*>(alloca(depth));
    std::memset(area, 0x5a, depth);
    benchmark::DoNotOptimize(area);
}

void serialJobRoundTrip(benchmark::State& state) {
    SerialExecutor executor;
    executor.run(CancellationToken(), [depth = std::size_t(state.range(0)) << 10] { useStack(depth); })
        .waitForFinished();
    for (auto _ : state) executor.run(CancellationToken(), [] {}).waitForFinished();
}
BENCHMARK(serialJobRoundTrip)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
