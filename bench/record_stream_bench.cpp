// Throughput of the record stages on 4 MiB pieces (the ZIP writer's chunk size) and on tiny pieces
// (a tree of small files), and of the MAC read-back.

#include <benchmark/benchmark.h>

#include <cstring>

#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/RecordOpener.h"
#include "Vault/Crypto/RecordSealer.h"

using namespace nuvra;

namespace {

const QByteArray kKey(32, 'k');
const QByteArray kMacKey(64, 'm');

// One sealer serves all iterations, so its construction is not timed and the figure is that of a
// long running stream.
void sealPieces(benchmark::State& state) {
    const QByteArray piece(state.range(0), 'p');
    quint64 written = 0;
    RecordSealer sealer(kKey, [&](QByteArrayView records) { written += records.size(); });
    for (auto _ : state) {
        sealer.seal(piece);
    }
    // Hands on what the sealer still holds, outside the timed loop; the count is then marked as
    // used so that the compiler keeps the work.
    sealer.flush();
    benchmark::DoNotOptimize(written);
    state.SetBytesProcessed(state.iterations() * piece.size());
}
BENCHMARK(sealPieces)->Arg(4 << 20)->Arg(64)->Unit(benchmark::kMicrosecond);

// The region is sealed once, before timing: 16 pieces of 4 MiB, 64 MiB of plaintext. Every
// iteration opens all of it with a new authenticator and opener.
void openRecords(benchmark::State& state) {
    QByteArray region;
    RecordSealer sealer(kKey, [&](QByteArrayView records) { region.append(records); });
    const QByteArray piece(state.range(0), 'p');
    for (int i = 0; i < 16; ++i) sealer.seal(piece);
    sealer.flush();
    for (auto _ : state) {
        ArchiveMessageAuthenticator mac(kMacKey);
        RecordOpener opener(kKey, mac);
        // Starts at 0 in every iteration, so each one reads the region from its beginning.
        qsizetype at = 0;
        opener.openRegion(
            [&](char* into, qint64 count) {
                std::memcpy(into, region.constData() + at, count);
                at += count;
                return count;
            },
            region.size(), [](QByteArrayView plaintext) { benchmark::DoNotOptimize(plaintext.data()); });
    }
    // The rate counts plaintext bytes, not the sealed region's size.
    state.SetBytesProcessed(state.iterations() * 16 * piece.size());
}
BENCHMARK(openRecords)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Only update() is timed: one authenticator runs through all iterations and is never finished.
void macPieces(benchmark::State& state) {
    const QByteArray piece(4 << 20, 'p');
    ArchiveMessageAuthenticator mac(kMacKey);
    for (auto _ : state) mac.update(piece);
    state.SetBytesProcessed(state.iterations() * piece.size());
}
BENCHMARK(macPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
