// Secure-removal throughput of one large file against coreutils' `shred -n 1 -z -u` on a file of the
// same size, in the same run and on the same file system. Size: NUVRA_BENCH_REMOVAL_MIB (default 1024).
// Also the time an extraction's partial file of that size, and a request's decrypted working copy of that size
// in the temporary root, take to go when their run is cancelled (the wait a cancel or SIGTERM sees) or ends
// otherwise.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "Core/CancellationToken.h"
#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/FileService.h"
#include "FileService/Files/UniqueFd.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"

extern char** environ;

namespace {

qint64 fileBytes() {
    const char* mib = std::getenv("NUVRA_BENCH_REMOVAL_MIB");
    return (mib && std::atoll(mib) > 0 ? std::atoll(mib) : 1024) * 1024 * 1024;
}

// A written and synced file, so both contenders start from contents on disk and a clean page cache state.
bool makeFile(const QByteArray& path, qint64 size) {
    const nuvra::UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd) return false;
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 131 + 7);
    for (qint64 written = 0; written < size;) {
        const ssize_t n =
            ::write(fd.get(), block.data(), size_t(std::min<qint64>(size - written, qint64(block.size()))));
        if (n <= 0) return false;
        written += n;
    }
    return ::fsync(fd.get()) == 0;
}

bool runShred(const QByteArray& path) {
    const char* argv[] = {"shred", "-n", "1", "-z", "-u", path.constData(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "shred", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Remove>
void measureRemoval(benchmark::State& state, Remove remove) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nuvra-removal-bench-XXXXXX"));
    const qint64 size = fileBytes();
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/victim.bin"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!makeFile(path, size)) {
            state.SkipWithError("cannot write the test file");
            break;
        }
        state.ResumeTiming();
        if (!remove(path)) {
            state.SkipWithError("removal failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_SecurelyRemoveItem(benchmark::State& state) {
    measureRemoval(state, [](const QByteArray& path) {
        const nuvra::SecureRemovalResult result = nuvra::FileService::securelyRemoveItem(QFile::decodeName(path));
        return result.removed && !result.failed;
    });
}

void BM_ShredOnePassZeroUnlink(benchmark::State& state) { measureRemoval(state, runShred); }

// A working folder as extraction leaves it: many small files, where the per-file sync dominates.
void BM_SecurelyRemoveFolderOfSmallFiles(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nuvra-removal-bench-XXXXXX"));
    const QString folder = dir.path() + QStringLiteral("/tree");
    const int files = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i)
            if (!makeFile(QFile::encodeName(folder + QStringLiteral("/f%1").arg(i)), 4096))
                state.SkipWithError("write");
        state.ResumeTiming();
        const nuvra::SecureRemovalResult result = nuvra::FileService::securelyRemoveItem(folder);
        if (!result.removed || result.failed) state.SkipWithError("removal failed");
    }
    state.SetItemsProcessed(state.iterations() * files);
}

// A partial written through its descriptor as extraction writes it, then abandoned: range 1 under a cancelled
// token (a cancel or SIGTERM), 0 after a failure. Timed from the abandonment to the partial's removal.
void BM_AbandonedPartial(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nuvra-removal-bench-XXXXXX"));
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(dir.path() + QStringLiteral("/base")));
    const QString destination = dir.path() + QStringLiteral("/out");
    QDir().mkpath(destination);
    const nuvra::UniqueFd folder(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY));
    const qint64 size = fileBytes();
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 131 + 7);
    for (auto _ : state) {
        state.PauseTiming();
        nuvra::ExtractionRun run(destination);
        std::optional<nuvra::ExtractionRun::Partial> partial(run.createPartial(folder.get()));
        const nuvra::UniqueFd fd = partial->takeDescriptor();
        for (qint64 written = 0; written < size;) {
            const ssize_t n =
                ::write(fd.get(), block.data(), size_t(std::min<qint64>(size - written, qint64(block.size()))));
            if (n <= 0) {
                state.SkipWithError("cannot write the partial");
                break;
            }
            written += n;
        }
        ::fsync(fd.get());
        nuvra::CancellationToken token;
        state.ResumeTiming();
        if (state.range(0) == 1) token.cancel();  // the bound counts from the cancellation
        const nuvra::CancellationScope scope(token);
        partial.reset();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// A request's decrypted working copy in the temporary root (an item export's copy of the volume), left when the
// request ends: range 1 cancelled, 0 ended otherwise. Timed from the cancellation to the copy's removal.
void BM_AbandonedWorkingCopy(benchmark::State& state) {
    measureRemoval(state, [cancelled = state.range(0) == 1](const QByteArray& path) {
        nuvra::CancellationToken token;
        if (cancelled) token.cancel();
        const nuvra::CancellationScope scope(token);
        nuvra::ScopedTemporaryItem(QFile::decodeName(path)).removeNow();
        return !QFile::exists(QFile::decodeName(path));
    });
}

// A removal after a cancellation and the same after any other ending, side by side.
void cancelledAndNot(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("cancelled")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

}  // namespace

BENCHMARK(BM_AbandonedPartial)->Apply(cancelledAndNot);
BENCHMARK(BM_AbandonedWorkingCopy)->Apply(cancelledAndNot);
BENCHMARK(BM_SecurelyRemoveItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShredOnePassZeroUnlink)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_SecurelyRemoveFolderOfSmallFiles)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
