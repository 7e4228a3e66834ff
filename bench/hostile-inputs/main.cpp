// hostile_inputs: peak resident memory and SIGTERM latency of `nuvra-bench` on hostile inputs. Each case
// runs the tool once to its end (its peak, how it ended, how long) and once stopped by SIGTERM after a
// delay (how long it took to exit after the signal, and its exit status). A developer tool, not part of the
// application.
//
//   hostile_inputs <nuvra-bench> [export-megabytes]

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/JsonCodec.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/HostilePdfs.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Crypto/CryptoService.h"
#include "support/CatalogVaultWriter.h"

using namespace nuvra;
using Clock = std::chrono::steady_clock;

namespace {

const QString kPassword = QStringLiteral("ölçüm şifresi");

struct Run {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    long peakKiB = 0;
    double seconds = 0;       // from the start to the exit
    double afterSignal = -1;  // from the signal to the exit
};

// Runs the tool with `arguments`, the password on its standard input. With `signalWhen`, polls it every
// millisecond from the start and sends SIGTERM once it answers true.
Run runTool(const QString& tool, const QStringList& arguments, const std::function<bool(double)>& signalWhen = {}) {
    int input[2];
    if (::pipe(input) != 0) std::abort();
    const auto started = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::close(input[0]);
        ::close(input[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<QByteArray> owned{QFile::encodeName(tool)};
        for (const QString& argument : arguments) owned.push_back(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& a : owned) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    const QByteArray password = kPassword.toUtf8() + "\n";
    if (::write(input[1], password.constData(), size_t(password.size())) < 0) std::abort();
    ::close(input[1]);

    Run run;
    std::optional<Clock::time_point> signalled;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = ::wait4(child, &status, signalled || !signalWhen ? 0 : WNOHANG, &usage);
        if (ended == child) break;
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        if (signalWhen(elapsed)) {
            ::kill(child, SIGTERM);
            signalled = Clock::now();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const auto ended = Clock::now();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKiB = usage.ru_maxrss;
    run.seconds = std::chrono::duration<double>(ended - started).count();
    if (signalled) run.afterSignal = std::chrono::duration<double>(ended - *signalled).count();
    return run;
}

void report(const char* name, const char* what, const Run& run) {
    std::printf("{\"case\":\"%s\",\"run\":\"%s\",\"status\":%d,\"peakMiB\":%.1f,\"seconds\":%.2f", name, what,
                run.status, double(run.peakKiB) / 1024.0, run.seconds);
    if (run.afterSignal >= 0) std::printf(",\"exitAfterSignalSeconds\":%.3f", run.afterSignal);
    std::printf("}\n");
    std::fflush(stdout);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void writeCatalogVault(const QString& path, const QByteArray& json) {
    nuvra::testing::writeVaultWithCatalog(path, "zip", kPassword, json);
}

// 5.5 million empty objects in a member nobody reads, inside a catalog that lists one file.
QByteArray catalogBomb() {
    ArchivePreviewCatalog catalog;
    catalog.metadata.version = CryptoService::formatVersion;
    catalog.metadata.archiveName = QStringLiteral("Bomba.nv");
    catalog.metadata.fileCount = 1;
    ArchiveEntryManifest entry;
    entry.path = QStringLiteral("not.txt");
    entry.size = 3;
    entry.hash = QString(64, QLatin1Char('c'));
    catalog.manifest.entries.push_back(entry);
    QByteArray json = json::serialize(catalog.toJson());
    json.insert(1, "\"padding\":[" + QByteArray("{},").repeated(5'500'000) + "{}],");
    return json;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: hostile_inputs <nuvra-bench> [export-megabytes]\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const int exportMegabytes = argc > 2 ? std::atoi(argv[2]) : 561;
    QTemporaryDir scratch;
    const QString base = scratch.filePath(QStringLiteral("base"));
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(base));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));
    const auto folder = [&](const QString& name) {
        const QString path = scratch.filePath(name);
        QDir().mkpath(path);
        return path;
    };

    // The PDF bombs, each alone in a folder: audited, then packed, in both modes.
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
    } pdfs[] = {
        {"info-keywords-7.8M-zeros", [](const QString& p) { metadatatest::writePdfWithLongInfoArray(p, 15); }},
        {"info-keywords-7.8M-zeros-after-stray-hex",
         [](const QString& p) { metadatatest::writePdfWithHiddenInfoArray(p, 15, "<a "); }},
        {"info-keywords-7.8M-zeros-after-stray-comment",
         [](const QString& p) { metadatatest::writePdfWithHiddenInfoArray(p, 15, "%x "); }},
        {"info-keywords-7.8M-zeros-after-stray-string",
         [](const QString& p) { metadatatest::writePdfWithHiddenInfoArray(p, 15, "( "); }},
        {"array-7.8M-zeros-after-stray-string-between-objects",
         [](const QString& p) { metadatatest::writePdfWithStrayByteBeforeLongArray(p, 15, "("); }},
        {"info-2M-keys-after-stray-string-between-objects",
         [](const QString& p) { metadatatest::writePdfWithStrayByteBeforeLargeInfo(p, 2'000'000, "("); }},
        {"300-chained-cross-references",
         [](const QString& p) { metadatatest::writePdfWithChainedCrossReferences(p, 300, 140'000); }},
        {"contents-twice-deflated-4GiB",
         [](const QString& p) { metadatatest::writePdfWithTwiceDeflatedContents(p, quint64(4) << 30); }},
    };
    for (const auto& pdf : pdfs) {
        const QString documents = folder(QStringLiteral("pdf-%1").arg(QLatin1String(pdf.name)));
        pdf.write(documents + QStringLiteral("/belge.pdf"));
        for (const char* mode : {"Dengeli", "Maksimum"}) {
            const QStringList audit{"audit", documents, "--metadata-protection", mode};
            const std::string label = std::string(pdf.name) + " " + mode;
            const QString vault = scratch.filePath(QStringLiteral("pdf.nv"));
            const QStringList pack{"pack", documents, "--out", vault, "--metadata-protection", mode};
            for (const auto& [what, arguments] : {std::pair{"audit", audit}, std::pair{"pack", pack}}) {
                const Run whole = runTool(tool, arguments);
                report(label.c_str(), what, whole);
                QFile::remove(vault);
                // Halfway through the run, wherever the work then is (the child's reading, most often).
                const double at = whole.seconds / 2;
                const std::string stopped = std::string(what) + ", SIGTERM halfway";
                report(label.c_str(), stopped.c_str(), runTool(tool, arguments, [at](double t) { return t > at; }));
                QFile::remove(vault);
            }
        }
    }

    // The catalog bomb: opened, and opened with SIGTERM while the catalog is read.
    const QString bomb = scratch.filePath(QStringLiteral("Bomba.nv"));
    writeCatalogVault(bomb, catalogBomb());
    report("catalog-5.5M-empty-objects", "open", runTool(tool, {"open", bomb}));
    report("catalog-5.5M-empty-objects", "open, SIGTERM at 0.8 s",
           runTool(tool, {"open", bomb}, [](double t) { return t > 0.8; }));

    // A whole-vault export stopped in its last stage: once its folder appears, the decryption is done.
    const QString source = folder(QStringLiteral("export-source/Kasa"));
    {
        QFile noise(source + QStringLiteral("/gürültü.bin"));
        if (!noise.open(QIODevice::WriteOnly)) return 1;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < exportMegabytes; ++i) {
            QRandomGenerator(quint32(i)).fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            noise.write(block);
        }
    }
    const QString vault = scratch.filePath(QStringLiteral("Kasa.nv"));
    runTool(tool, {"pack", source, "--out", vault, "--compression", "fast"});
    const QString destination = folder(QStringLiteral("export-destination"));
    const QStringList exporting{"export", vault, destination};
    report("export", "whole", runTool(tool, exporting));
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    const Run stopped = runTool(tool, exporting, [&](double) { return !entriesOf(destination).isEmpty(); });
    report("export", "SIGTERM once its folder appears", stopped);
    std::printf("{\"case\":\"export\",\"leftInDestination\":%lld}\n", qlonglong(entriesOf(destination).size()));
    return 0;
}
