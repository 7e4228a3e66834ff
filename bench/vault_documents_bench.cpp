// Encoding and decoding a preview catalog at the content limit of 25,000 entries.

#include <benchmark/benchmark.h>

#include "Core/JsonCodec.h"
#include "Models/ArchivePreviewCatalog.h"

using namespace nuvra;

namespace {

ArchivePreviewCatalog largeCatalog() {
    ArchivePreviewCatalog catalog;
    catalog.metadata.version = 11;
    catalog.metadata.archiveName = QStringLiteral("Büyük Arşiv.nv");
    catalog.metadata.isHiddenVolume = false;
    catalog.metadata.requiresBiometricUnlock = false;
    for (int i = 0; i < 25000; ++i) {
        ArchiveEntryManifest entry;
        entry.path = QStringLiteral("Klasör %1/alt klasör/dosya-%2.jpg").arg(i / 100).arg(i);
        entry.size = 1000 + i;
        entry.createdAt = Date::fromReferenceSeconds(787000000.5 + i);
        entry.modifiedAt = entry.createdAt;
        entry.hash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        catalog.manifest.entries.push_back(std::move(entry));
    }
    return catalog;
}

void BM_EncodeCatalog(benchmark::State& state) {
    const ArchivePreviewCatalog catalog = largeCatalog();
    for (auto _ : state) benchmark::DoNotOptimize(json::encodeDocument(catalog));
}
BENCHMARK(BM_EncodeCatalog)->Unit(benchmark::kMillisecond);

void BM_DecodeCatalog(benchmark::State& state) {
    const QByteArray document = json::encodeDocument(largeCatalog());
    state.SetBytesProcessed(0);
    for (auto _ : state) benchmark::DoNotOptimize(json::decodeDocument<ArchivePreviewCatalog>(document));
    state.SetBytesProcessed(int64_t(state.iterations()) * document.size());
}
BENCHMARK(BM_DecodeCatalog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
