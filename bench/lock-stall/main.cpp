// lock_stall_timing: packs a vault of about 1 GiB (incompressible files, cheapest Argon2id cost), opens
// it through the engine and measures, with an event-loop latency probe running on the GUI thread:
//   export  - exporting one small item (the vault is decrypted into a working copy on the way)
//   lock    - lockVault() itself, and the stalls until the worker has removed the working copy
//   health  - a health check of the open vault
//   search  - a content search that must decrypt the vault to read its files
// A developer tool, not part of the application. Usage: lock_stall_timing [MiB, default 1024] [folder]

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "Core/ProcessProtection.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/EventLoopLatencyProbe.h"
#include "support/SleepingWait.h"
#include "Engine/Health/HealthController.h"

using namespace nuvra;

namespace {

const QString kPassword = QStringLiteral("ölçüm şifresi");
constexpr qint64 kFileMiB = 64;

SecureBytes password() { return SecureBytes::copyOf(kPassword.toUtf8()); }

using test::sleepingWaitFor;

// Files of random bytes (deflate leaves them as they are) adding up to `mib`, and one small text file.
QString stageFiles(const QString& root, qint64 mib) {
    QDir().mkpath(root);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0, index = 0; written < mib; ++index) {
        QFile file(QDir(root).filePath(QStringLiteral("veri-%1.bin").arg(index)));
        if (!file.open(QIODevice::WriteOnly)) return {};
        for (qint64 i = 0; i < kFileMiB && written < mib; ++i, ++written) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    QFile note(QDir(root).filePath(QStringLiteral("not.txt")));
    if (!note.open(QIODevice::WriteOnly)) return {};
    note.write("kasadaki tek metin: iğne\n");
    return root;
}

// Finishes once everything queued on the engine's general worker so far (its secure removals) has run.
QFuture<void> generalWorkerDrained(ArchiveEngine& engine) {
    return engine.workers().background().run(CancellationToken(), [] {});
}

struct Stall {
    const char* phase;
    double wallMs;
    double longestStallMs;
};

}  // namespace

int main(int argc, char** argv) {
    // Before any password or key is in memory.
    nuvra::protectProcessMemory();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir scratch(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/lock-stall-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/lock-stall-XXXXXX"));
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(scratch.filePath(QStringLiteral("base"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));

    QElapsedTimer timer;
    timer.start();
    const QString root = stageFiles(scratch.filePath(QStringLiteral("Kaynak")), mib);
    SingleVaultPackagingRequest request;
    request.roots = {root};
    request.destinationURL = scratch.filePath(QStringLiteral("Büyük.nv"));
    request.password = password();
    request.argon2idParameters = Argon2idParameters::cheapest();
    request.compression = CompressionLevel::fast;
    QString vault;
    {
        ArchiveBackgroundWorker packer;
        vault = packer.packageSingleVault(request);
    }
    std::printf("vault of %lld MiB packed in %.1f s (%.0f MiB on disk)\n", (long long)mib, timer.elapsed() / 1e3,
                QFileInfo(vault).size() / 1048576.0);
    const QString destination = scratch.filePath(QStringLiteral("Hedef"));
    QDir().mkpath(destination);

    SettingsStore store(scratch.filePath(QStringLiteral("settings.json")));
    ArchiveEngine engine(store, false, RecoveryJobQueue::SecretKeeping::memoryOnly);
    test::EventLoopLatencyProbe probe;
    std::vector<Stall> stalls;
    const auto measure = [&](const char* phase, const std::function<void()>& start,
                             const std::function<bool()>& done) {
        std::fprintf(stderr, "%s...\n", phase);
        probe.start();
        QElapsedTimer wall;
        wall.start();
        start();
        if (!sleepingWaitFor(done)) std::fprintf(stderr, "%s did not end\n", phase);
        probe.stop();
        stalls.push_back({phase, wall.nsecsElapsed() / 1e6, probe.longestStallMs()});
    };
    const auto openVault = [&] {
        QCoro::Task<> opening = engine.openVault().open({vault, password(), std::nullopt});
        sleepingWaitFor([&] { return opening.isReady(); });
        return engine.openVault().isPreviewMode();
    };
    if (!openVault()) {
        std::fprintf(stderr, "opening failed\n");
        return 1;
    }
    ArchiveItem note;
    for (const ArchiveItem& item : engine.openVault().previewItems())
        if (item.name == QStringLiteral("not.txt")) note = item;

    // 1. Export one item: the vault is decrypted into a working copy, which the engine keeps.
    std::optional<QCoro::Task<>> exporting;
    measure("export one item", [&] { exporting.emplace(engine.openVault().exportItem(note, destination)); },
            [&] { return exporting->isReady(); });
    if (!engine.openVault().activeDecryptedArchiveURL()) std::fprintf(stderr, "no working copy after the export\n");
    const double copyMiB = engine.openVault().activeDecryptedArchiveURL()
                               ? QFileInfo(*engine.openVault().activeDecryptedArchiveURL()).size() / 1048576.0
                               : 0.0;

    // 2. Lock: the call itself, then until the worker has removed the working copy and measured again.
    const QString workingCopy = engine.openVault().activeDecryptedArchiveURL().value_or(QString());
    double lockReturnMs = 0;
    QFuture<void> drained;
    measure(
        "lock",
        [&] {
            QElapsedTimer lockTimer;
            lockTimer.start();
            engine.closing().lockVault();
            lockReturnMs = lockTimer.nsecsElapsed() / 1e6;
            drained = generalWorkerDrained(engine);
        },
        [&] { return drained.isFinished(); });
    if (QFileInfo::exists(workingCopy)) std::fprintf(stderr, "the working copy is still there\n");
    const double removalMs = stalls.back().wallMs;

    // 3. Health check of the open vault.
    openVault();
    measure(
        "health check", [&] { engine.health().startHealthCheck(); },
        [&] { return !engine.operations().isProcessing(); });

    // 4. Content search with no working copy: the search decrypts the vault to read its files.
    engine.closing().lockVault();
    drained = generalWorkerDrained(engine);
    sleepingWaitFor([&] { return drained.isFinished(); });
    openVault();
    engine.openVault().search().setPreviewSearchScope(PreviewSearchScope::content);
    measure(
        "content search", [&] { engine.openVault().search().updateSearchText(QStringLiteral("iğne")); },
        [&] {
            return !engine.openVault().search().isContentSearchRunning() &&
                   !engine.openVault().search().isTextIndexBuilding();
        });
    const bool found = !engine.openVault().search().contentSearchMatches().isEmpty();
    engine.closing().lockVault();
    // The remaining working copy is gone before the scratch folder is.
    generalWorkerDrained(engine).waitForFinished();

    std::printf("working copy after the export: %.0f MiB\n", copyMiB);
    std::printf("lockVault() returned after %.2f ms; the worker removed the working copy %.0f ms later\n",
                lockReturnMs, removalMs);
    std::printf("content search found the text: %s\n", found ? "yes" : "no");
    std::printf("%-18s %12s %22s\n", "phase", "wall (ms)", "longest stall (ms)");
    for (const Stall& s : stalls) std::printf("%-18s %12.1f %22.1f\n", s.phase, s.wallMs, s.longestStallMs);
    return 0;
}
