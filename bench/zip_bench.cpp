// ZIP writing and reading throughput against Info-ZIP on one generated corpus, in one run.
//
//   zip_bench                      ~300 MB corpus (NUVRA_ZIP_BENCH_MB to change it)
//
// Writing: StreamingZIPWriter into a file at each compression level against `zip -r -q -1/-5/-9`.
// Reading: every entry of our archive inflated and CRC-checked against `unzip -tqq` on the same file.
// After the runs a table gives the throughputs and our speed as a multiple of Info-ZIP's.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "FileService/Files/FileHandle.h"
#include "FileService/Zip/FileZipEntryProvider.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "FileService/Zip/ZipEntryDataReader.h"
#include "FileService/Zip/ZipFileSink.h"

using namespace nuvra;

namespace {

// Generates one corpus in a temporary folder and times writing and reading it with the project's
// ZIP classes and with the zip and unzip programs. main builds the corpus before any run,
// registers the benchmarks by name and passes a reporter that stores each run's time under that
// name. printRatios then looks the names up in pairs, so registration and lookup must spell them
// alike. The archives lie beside the corpus root, not in it, which keeps them out of what is
// packed. The corpus is deleted last, since the table still needs its byte count.
struct Corpus {
    QTemporaryDir dir;
    QString root;
    QStringList files;  // relative, sorted
    quint64 bytes = 0;
};

// A failed open or a short write ends the process through qFatal, so what is added to the corpus
// byte count has been accepted by the file.
void writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) qFatal("cannot write %s", qPrintable(path));
}

// Text (varied prose-like lines), real binaries from the system, random bytes and many small files.
Corpus& corpus() {
    // Held by pointer so that main can delete it, and the temporary folder with it, at a chosen
    // moment. The pointer is not reset, so corpus() must not be called after that.
    static Corpus* c = [] {
        auto* corpus = new Corpus;
        corpus->root = corpus->dir.filePath(QStringLiteral("corpus"));
        const qint64 totalMB = qEnvironmentVariableIntValue("NUVRA_ZIP_BENCH_MB") > 0
                                   ? qEnvironmentVariableIntValue("NUVRA_ZIP_BENCH_MB")
                                   : 300;
        const qint64 mb = 1024 * 1024;
        // The fixed seed repeats the text and the random bytes between runs of the same size.
        QRandomGenerator gen(42);
        const QList<QByteArray> words =
            QByteArray(
                "kasa dosya şifre anahtar gizli not arşiv belge resim video müzik yedek rapor liste tarih boyut "
                "the quick brown fox jumps over lazy dog archive vault record sealed stream chunk header offset "
                "0 1 2 3 4 5 6 7 8 9 10 100 1000 2024 2025 = { } ( ) ; , . - _ / const int return if else")
                .split(' ');
        // Text: 35%.
        for (int i = 0; corpus->bytes < quint64(totalMB * mb * 35 / 100); ++i) {
            QByteArray text;
            // bounded(8) gives 0 to 7, so a file has 1 to 8 MiB plus the rest of its last line.
            const qint64 size = (1 + gen.bounded(8)) * mb;
            // A line has at most 17 words of up to 7 bytes, each with a space, and a newline: 137
            // bytes, which fits the spare 200.
            text.reserve(size + 200);
            while (text.size() < size) {
                const int n = 4 + gen.bounded(14);
                for (int w = 0; w < n; ++w) text.append(words[gen.bounded(words.size())]).append(' ');
                text.append('\n');
            }
            writeBytes(corpus->root + QStringLiteral("/text/t%1.txt").arg(i), text);
            corpus->bytes += quint64(text.size());
        }
        // Binaries: 35%, shared libraries as they are on disk.
        const quint64 binaryGoal = corpus->bytes + quint64(totalMB * mb * 35 / 100);
        // Subdirectories are not searched here. The result is sorted below because the iterator
        // promises no order and the loop may stop partway through the list.
        QDirIterator libs(QStringLiteral("/usr/lib/x86_64-linux-gnu"), {QStringLiteral("*.so*")}, QDir::Files);
        QStringList libraries;
        while (libs.hasNext()) libraries << libs.next();
        libraries.sort();
        for (int i = 0; i < libraries.size() && corpus->bytes < binaryGoal; ++i) {
            QFile f(libraries[i]);
            // Unreadable libraries and those above 64 MiB are passed over; the index still
            // advances, so the file numbers can have gaps.
            if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * mb) continue;
            const QByteArray data = f.readAll();
            writeBytes(corpus->root + QStringLiteral("/bin/b%1.so").arg(i), data);
            corpus->bytes += quint64(data.size());
        }
        // Incompressible: 25%.
        const quint64 randomGoal = corpus->bytes + quint64(totalMB * mb * 25 / 100);
        // At 300 MiB this share is 75 MiB, which takes five files of 16 MiB.
        for (int i = 0; corpus->bytes < randomGoal; ++i) {
            QByteArray data(16 * mb, Qt::Uninitialized);
            gen.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            writeBytes(corpus->root + QStringLiteral("/random/r%1.bin").arg(i), data);
            corpus->bytes += quint64(data.size());
        }
        // Small files: the rest, 1 to 16 KiB each.
        const quint64 goal = quint64(totalMB * mb);
        // Runs up to the whole target, so it makes up for libraries that fell short and shrinks
        // when earlier parts overshot.
        for (int i = 0; corpus->bytes < goal; ++i) {
            QByteArray data;
            const int size = 1024 + gen.bounded(15 * 1024);
            while (data.size() < size) data.append(words[gen.bounded(words.size())]).append(' ');
            writeBytes(corpus->root + QStringLiteral("/small/d%1/s%2.txt").arg(i % 50).arg(i), data);
            corpus->bytes += quint64(data.size());
        }
        // Listed once everything is written. Sorting gives writeOurs the same entry order in each
        // run.
        QDirIterator it(corpus->root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) corpus->files << QDir(corpus->root).relativeFilePath(it.next());
        corpus->files.sort();
        std::fprintf(stderr, "corpus: %lld files, %.1f MB\n", qlonglong(corpus->files.size()), corpus->bytes / 1e6);
        return corpus;
    }();
    return *c;
}

QString archivePath(const char* name) { return corpus().dir.filePath(QString::fromLatin1(name)); }

// Pieces go from the writer through the lambda to the sink and on to the file. The three are
// declared in that order of dependence, so each is destroyed before the one it refers to.
void writeOurs(const QString& out, CompressionLevel level) {
    Corpus& c = corpus();
    QFile::remove(out);
    FileHandle file = FileHandle::createForWriting(out);
    ZipFileSink sink(file);
    StreamingZIPWriter writer([&](QByteArrayView piece) { sink.append(piece); });
    const QDateTime now = QDateTime::currentDateTime();
    QSet<QString> folders;
    for (const QString& relative : c.files) {
        const QString folder = QFileInfo(relative).path();
        if (folder != QLatin1String(".") && !folders.contains(folder)) {
            folders.insert(folder);
            writer.writeEntry(StreamingZipEntry{folder, true, level, nullptr});
        }
        const QString path = c.root + QLatin1Char('/') + relative;
        const QFileInfo info(path);
        writer.writeEntry(StreamingZipEntry{
            relative, false, level,
            std::make_shared<FileZipEntryProvider>(path, quint64(info.size()), now, info.lastModified())});
    }
    // finish comes before flush because the writer's closing pieces also pass through the sink.
    writer.finish();
    sink.flush();
}

void runTool(const QString& program, const QStringList& arguments, const QString& workingDir = {}) {
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    // waitForFinished also returns false when the program cannot be started. Ending the process
    // here keeps a failed tool from showing up as a fast one.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAll().constData());
}

// Uses the uncompressed corpus size for both writing and reading, so a smaller archive does not
// change the rate.
void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus().bytes));
}

void BM_WriteOurs(benchmark::State& state) {
    // The argument is 0, 1 or 2 from registerAll. The enum, the flags in BM_WriteInfoZip and
    // kLevelNames must keep the same order, or a row would compare different levels.
    const auto level = CompressionLevel(state.range(0));
    for (auto _ : state) writeOurs(archivePath("ours.zip"), level);
    state.counters["archive_MB"] = QFileInfo(archivePath("ours.zip")).size() / 1e6;
    setBytes(state);
}

void BM_WriteInfoZip(benchmark::State& state) {
    const char* flags[] = {"-qr1", "-qr5", "-qr9"};
    for (auto _ : state) {
        // zip updates an archive that already exists, so the old one has to go for each iteration
        // to do the full work.
        QFile::remove(archivePath("infozip.zip"));
        runTool(QStringLiteral("zip"),
                {QString::fromLatin1(flags[state.range(0)]), archivePath("infozip.zip"), QStringLiteral(".")},
                corpus().root);
    }
    state.counters["archive_MB"] = QFileInfo(archivePath("infozip.zip")).size() / 1e6;
    setBytes(state);
}

// Called before the timed loops of both read benchmarks. Whichever runs first makes the file, so
// either can be run alone.
void prepareReadArchive() {
    if (!QFileInfo::exists(archivePath("read.zip"))) writeOurs(archivePath("read.zip"), CompressionLevel::normal);
}

void BM_ReadOurs(benchmark::State& state) {
    prepareReadArchive();
    for (auto _ : state) {
        // The index is loaded again in each iteration, since unzip has to read the archive's
        // directory each time too.
        const ZIPArchiveIndex index = ZIPArchiveIndex::load(archivePath("read.zip"));
        FileHandle archive = FileHandle::forReading(archivePath("read.zip"));
        quint64 total = 0;
        for (const auto& entry : index.entries) {
            if (entry.isDirectory) continue;
            ZipEntryDataReader::stream(entry, archive, ZipEntryDataReader::kReadChunk, ZipEntryDataReader::kOutputChunk,
                                       [&](QByteArrayView block) { total += quint64(block.size()); });
        }
        // A wrong total ends the process, so a reader that skips or shortens entries cannot report
        // a good rate.
        if (total != corpus().bytes) qFatal("read %llu bytes", total);
    }
    setBytes(state);
}

void BM_ReadUnzipTest(benchmark::State& state) {
    prepareReadArchive();
    for (auto _ : state) runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archivePath("read.zip")});
    setBytes(state);
}

constexpr const char* kLevelNames[] = {"fast", "normal", "max"};

void registerAll() {
    for (int level = 0; level < 3; ++level) {
        const std::string suffix = std::string("/") + kLevelNames[level];
        // The level name is part of the benchmark's name, and printRatios searches for exactly
        // this form, such as WriteOurs/fast.
        benchmark::RegisterBenchmark(("WriteOurs" + suffix).c_str(), BM_WriteOurs)
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(level == 2 ? 1 : 2);
        benchmark::RegisterBenchmark(("WriteInfoZip" + suffix).c_str(), BM_WriteInfoZip)
            ->Arg(level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(level == 2 ? 1 : 2);
    }
    benchmark::RegisterBenchmark("ReadOurs/normal", BM_ReadOurs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("ReadUnzipTest/normal", BM_ReadUnzipTest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

// Prints the usual table and keeps each run's real time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The adjusted time is per iteration and in the benchmark's unit. Dividing by 1e3 gives
        // seconds only because registerAll sets milliseconds everywhere: 2500 becomes 2.5. The
        // function name leaves out the numeric argument.
        for (const auto& run : runs) m_seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const double mb = corpus().bytes / 1e6;
        std::printf("\n%-22s %10s %10s %8s\n", "", "ours MB/s", "Info-ZIP", "ratio");
        auto row = [&](const std::string& label, const std::string& ours, const std::string& theirs) {
            const auto a = m_seconds.find(ours), b = m_seconds.find(theirs);
            // A filter may have left out one side of the pair; the row is then dropped.
            if (a == m_seconds.end() || b == m_seconds.end()) return;
            // The ratio is their time over ours: 2 s against 3 s prints 1.50x, so values above 1
            // mean ours is faster.
            std::printf("%-22s %10.1f %10.1f %7.2fx\n", label.c_str(), mb / a->second, mb / b->second,
                        b->second / a->second);
        };
        for (const char* level : kLevelNames)
            row(std::string("write ") + level, std::string("WriteOurs/") + level, std::string("WriteInfoZip/") + level);
        row("read+inflate (unzip -t)", "ReadOurs/normal", "ReadUnzipTest/normal");
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Building it here keeps the generation out of the timed loops, some of which call corpus()
    // themselves.
    corpus();
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    // Removes the temporary folder with the corpus and the archives.
    delete &corpus();
    return 0;
}
