// Scrubs one movie, named by NUVRA_MOVIE_BENCH_INPUT, into NUVRA_MOVIE_BENCH_OUTPUT (default: a file beside
// it), once per iteration. bench/movie_scrub_vs_ffmpeg.sh sets both and compares the time with ffmpeg's
// own stream copy of the same file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Metadata/VideoMetadata.h"

namespace {

void BM_ScrubMovie(benchmark::State& state) {
    const QString input = qEnvironmentVariable("NUVRA_MOVIE_BENCH_INPUT");
    if (input.isEmpty()) {
        state.SkipWithError("set NUVRA_MOVIE_BENCH_INPUT to a movie");
        return;
    }
    const QString output = qEnvironmentVariable("NUVRA_MOVIE_BENCH_OUTPUT",
                                                QFileInfo(input).dir().filePath(QStringLiteral("nuvra-clean.mp4")));
    for (auto _ : state) {
        QFile::remove(output);
        if (!nuvra::sanitizeVideoBlocking(input, output)) state.SkipWithError("not a movie");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(input).size());
}
BENCHMARK(BM_ScrubMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
