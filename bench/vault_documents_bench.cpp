// Encoding and decoding a preview catalog at the content limit of 25,000 entries, and decoding one whose
// metadata object holds very many keys.

#include <benchmark/benchmark.h>

#include "Core/JsonCodec.h"
#include "Models/ArchivePreviewCatalog.h"

using namespace nuvra;

namespace {

// Times the JSON codec on catalogs held in memory. This function supplies 25,000 entries spread
// over 250 folders with non-ASCII paths, and both the encoding and the plain decoding benchmark
// use it. The third benchmark starts from a nearly empty catalog and splices keys into its encoded
// text. Catalogs and documents are prepared ahead of the loops, so only the codec calls are timed.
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
    // The rate refers to the size of the encoded document.
    state.SetBytesProcessed(int64_t(state.iterations()) * document.size());
}
BENCHMARK(BM_DecodeCatalog)->Unit(benchmark::kMillisecond);

// A catalog whose metadata object holds this many extra keys, as a hostile vault's can (13 MB at a
// million, inside every size bound).
void BM_DecodeCatalogWithManyKeys(benchmark::State& state) {
    ArchivePreviewCatalog catalog;
    catalog.metadata.version = 11;
    catalog.metadata.archiveName = QStringLiteral("Kasa.nv");
    QByteArray document = json::encodeDocument(catalog);
    QByteArray keys;
    // Each key ends in a comma, so the metadata's own first field can follow directly: a range of
    // 2 gives "x0":0,"x1":0, in front of it.
    for (int64_t i = 0; i < state.range(0); ++i) keys += "\"x" + QByteArray::number(i) + "\":0,";
    const QByteArray metadataStart(R"("metadata":{)");
    // Relies on the encoder writing this text without spaces; indexOf must find it for the keys to
    // land just inside the brace.
    document.insert(document.indexOf(metadataStart) + metadataStart.size(), keys);
    for (auto _ : state) benchmark::DoNotOptimize(json::decodeDocument<ArchivePreviewCatalog>(document));
}
BENCHMARK(BM_DecodeCatalogWithManyKeys)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
