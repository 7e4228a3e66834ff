// Throughput of the vault ZIP stream (planning included) and of its verification against the
// manifest, on a generated corpus of text, real binaries and incompressible data. `unzip -t` of the
// same ZIP runs in the same process as the yardstick for the verification.
//
// NUVRA_BENCH_CORPUS_MB sets the corpus size (default 384). The ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "FileService/Files/FileHandle.h"
#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Zip/ZipFileSink.h"

using namespace nuvra;

namespace {

// Builds a corpus and a reference ZIP once, on the first corpus() call, and lets three benchmarks
// share them. Each benchmark reads its own clock and hands the seconds both to the library,
// through SetIterationTime, and to record(), which keeps the lowest per name. main runs the
// benchmarks first and then turns those lowest times into the closing lines. The reference ZIP and
// its manifest come from one and the same write, and planAndWriteArchive writes to a different
// path, so the pair stays matched.
const QString kMetadata = QString::fromLatin1(VaultSidecarNames::metadataFileName);
const QString kManifest = QString::fromLatin1(VaultSidecarNames::manifestFileName);
const QString kNotes = QString::fromLatin1(VaultSidecarNames::notesFileName);

// Missing parent folders are made first, because opening a file does not create them. A failed
// open or a short write aborts the process, so the benchmarks do not start on a half-made corpus.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) std::abort();
}

// Prose-like text: words drawn from a small vocabulary, as office documents and notes compress.
QByteArray textOf(qsizetype size, QRandomGenerator& random) {
    static const char* const words[] = {"kasa", "belge", "şifre", "rapor", "the",   "vault", "archive", "data",
                                        "özet", "dosya", "and",   "of",    "güven", "notes", "Nuvra",   "2026"};
    QByteArray text;
    // The loop ends with the first word that reaches the size. The longest word has 7 bytes and
    // its separator one more, so the overshoot is at most 7 bytes and the spare 16 avoid a
    // reallocation.
    text.reserve(size + 16);
    while (text.size() < size) {
        text.append(words[random.bounded(16)]);
        text.append(random.bounded(12) == 0 ? '\n' : ' ');
    }
    // The size becomes exact here. The cut counts bytes, so it may fall inside a two-byte letter
    // such as ş.
    text.truncate(size);
    return text;
}

struct Corpus {
    QTemporaryDir dir;
    QString root;
    PreparedArchivePlan plan;
    QString zipPath;
    qint64 bytes = 0;
    qint64 zipBytes = 0;
    ArchiveManifest manifest;  // of the ZIP at zipPath

    Corpus() {
        const qint64 target = qEnvironmentVariableIntValue("NUVRA_BENCH_CORPUS_MB") > 0
                                  ? qEnvironmentVariableIntValue("NUVRA_BENCH_CORPUS_MB") * qint64(1 << 20)
                                  : qint64(384) << 20;
        root = dir.path() + "/corpus";
        // The fixed seed repeats the same text and random bytes on every run with the same target;
        // the binaries still depend on the system.
        QRandomGenerator random(20261214);

        // About 40 %: text, half in large files and half in 16 KiB files (many entries).
        qint64 made = 0;
        // The limits of the loops are running shares of the target, and made carries on from one
        // to the next. At 384 MiB this limit is 76.8 MiB, so the loop stops after 20 files, at 80
        // MiB.
        for (int i = 0; made < target * 2 / 10; ++i) {
            const QByteArray text = textOf(4 << 20, random);
            writeFile(QStringLiteral("%1/text/large-%2.txt").arg(root).arg(i), text);
            made += text.size();
        }
        // Each folder takes 200 files: note-399 goes into folder 1 and note-400 into folder 2.
        for (int i = 0; made < target * 4 / 10; ++i) {
            const QByteArray text = textOf(16 << 10, random);
            writeFile(QStringLiteral("%1/text/small/%2/note-%3.md").arg(root).arg(i / 200).arg(i), text);
            made += text.size();
        }
        // About 30 %: real binaries of this system.
        QDirIterator libraries("/usr/lib/x86_64-linux-gnu", {"*.so*"}, QDir::Files, QDirIterator::Subdirectories);
        // If the libraries run out before 70 %, the loop below fills the gap with random bytes.
        // The index in the name keeps equally named files from different subfolders apart.
        for (int i = 0; made < target * 7 / 10 && libraries.hasNext(); ++i) {
            QFile library(libraries.next());
            if (!library.open(QIODevice::ReadOnly)) continue;
            const QByteArray data = library.read(32 << 20);
            if (data.isEmpty()) continue;
            writeFile(QStringLiteral("%1/binaries/%2-%3").arg(root).arg(i).arg(QFileInfo(library).fileName()), data);
            made += data.size();
        }
        // The rest: incompressible bytes (pictures, videos, archives).
        for (int i = 0; made < target; ++i) {
            QByteArray data(8 << 20, Qt::Uninitialized);
            // fillRange counts 32-bit words, here 2,097,152 of them, and the size is a multiple of
            // 4, so no uninitialized byte is left.
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            writeFile(QStringLiteral("%1/media/clip-%2.bin").arg(root).arg(i), data);
            made += data.size();
        }

        ArchivePlanRequest request;
        request.roots = {root};
        request.notes = QStringLiteral("benchmark notes");
        // write() reads this member, so the plan has to be in place before the reference ZIP is
        // written.
        plan = FileService().prepareArchivePlan(request, FileService::Volume::main, "bench.nv");
        bytes = plan.totalSize;
        zipPath = dir.path() + "/vault.zip";
        manifest = write(zipPath).manifest;
        zipBytes = QFileInfo(zipPath).size();
        std::fprintf(stderr, "corpus: %lld files, %.1f MiB; vault ZIP %.1f MiB\n", qlonglong(plan.fileCount),
                     double(bytes) / (1 << 20), double(zipBytes) / (1 << 20));
    }

    ArchivePreviewCatalog write(const QString& path) const {
        FileHandle output(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ZipFileSink sink(output);
        ArchivePreviewCatalog catalog = FileService::writeArchive(plan, kMetadata, kManifest, kNotes, 4 << 20,
                                                                  [&](QByteArrayView piece) { sink.append(piece); });
        sink.flush();
        return catalog;
    }
};

// Built on the first call. The benchmarks call it before their timers start, so generating the
// corpus is not part of a measured time.
Corpus& corpus() {
    static Corpus instance;
    return instance;
}

// Seconds per iteration of each benchmark, for the ratios printed at the end.
std::map<std::string, double>& secondsPerRun() {
    static std::map<std::string, double> instance;
    return instance;
}

void record(const char* name, double seconds) {
    auto& runs = secondsPerRun();
    auto [it, inserted] = runs.emplace(name, seconds);
    // emplace leaves an existing entry as it is and returns it: after 2.0, 1.5 and 1.8 seconds the
    // entry holds 1.5.
    if (!inserted) it->second = std::min(it->second, seconds);  // the best run
}

// Planning, opening, writing and flushing are timed. The file is truncated and rewritten in each
// iteration.
void planAndWriteArchive(benchmark::State& state) {
    Corpus& c = corpus();
    const QString path = c.dir.path() + "/written.zip";
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ArchivePlanRequest request;
        request.roots = {c.root};
        const PreparedArchivePlan plan = FileService().prepareArchivePlan(request, FileService::Volume::main, "b.nv");
        FileHandle output(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ZipFileSink sink(output);
        FileService::writeArchive(plan, kMetadata, kManifest, kNotes, 4 << 20,
                                  [&](QByteArrayView piece) { sink.append(piece); });
        sink.flush();
        // The clock is read before the plan, sink and handle of this iteration are destroyed, so
        // their cleanup is not counted.
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        record("write", seconds);
    }
    // Counts source bytes, not ZIP bytes, as the other two benchmarks do, which makes the three
    // rates comparable.
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(planAndWriteArchive)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The manifest has to be the one returned by the write that made this ZIP; replace both together
// or neither.
void verifyArchive(benchmark::State& state) {
    Corpus& c = corpus();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const VerifiedArchiveFigures figures =
            FileService::verifyArchive(c.zipPath, c.manifest, kMetadata, kManifest, kNotes);
        benchmark::DoNotOptimize(figures.totalSize);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        record("verify", seconds);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(verifyArchive)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The time includes starting the unzip process, and the wait has no time limit.
void unzipTest(benchmark::State& state) {
    Corpus& c = corpus();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess unzip;
        unzip.start("unzip", {"-tqq", c.zipPath});
        unzip.waitForFinished(-1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (unzip.exitCode() != 0) state.SkipWithError("unzip -t failed");
        state.SetIterationTime(seconds);
        record("unzip", seconds);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(unzipTest)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the ratios can be printed only after the runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& runs = secondsPerRun();
    // A benchmark filter can leave names out of the map, and at() throws for a missing key. Only
    // the write figure has a fallback, 0.
    if (runs.count("verify") && runs.count("unzip")) {
        const double mib = double(corpus().bytes) / (1 << 20);
        std::printf("best runs: write %.0f MiB/s, verify %.0f MiB/s, unzip -t %.0f MiB/s\n",
                    runs.count("write") ? mib / runs.at("write") : 0.0, mib / runs.at("verify"),
                    mib / runs.at("unzip"));
        // Times are divided, not rates: 3 s for unzip and 1.5 s for verification print 2.00.
        std::printf("unzip -t time / verifyArchive time: %.2f (above 1: verification is faster)\n",
                    runs.at("unzip") / runs.at("verify"));
    }
    return 0;
}
