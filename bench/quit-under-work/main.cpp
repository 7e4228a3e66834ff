// quit_under_work: packs a vault of one incompressible file (and a small one), then for each road that
// decrypts (a whole export while it decrypts and while it writes its folder, an item extracted to be opened, a
// health check while it copies and while it verifies its copy, a comparison with a vault that has no catalog)
// starts it, waits until its decrypted file is well under way and quits as the application does: the quit's
// clean-up, then the engine. Prints, per road, the median and range of the time until every decrypted name is
// gone and until the engine is gone. Two roads lock first, once an opened item's working copy of the whole vault is
// made ("Kilitle & Kapat"): the lock alone (its names gone, then the quit), and a quit right after the lock; their
// times count from the lock.
// A developer tool, not part of the application.
// Usage: quit_under_work [MiB, default 384] [runs per road, default 5] [folder] [only the roads named with this]

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Core/ProcessProtection.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Health/VaultComparisonRequest.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/VaultClosing.h"
#include "FileService/FileService.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/CatalogVaultWriter.h"
#include "support/SleepingWait.h"

using namespace nuvra;

namespace {

const QString kPassword = QStringLiteral("ölçüm şifresi");

SecureBytes password() { return SecureBytes::copyOf(kPassword.toUtf8()); }

using test::sleepingWaitFor;

QStringList filesBelow(const QString& folder) {
    QStringList files;
    for (QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         walk.hasNext();)
        files << walk.next();
    return files;
}

qint64 largestOf(const QStringList& files) {
    qint64 largest = 0;
    for (const QString& file : files) largest = std::max(largest, QFileInfo(file).size());
    return largest;
}

QString packVault(const QString& scratch, qint64 mib) {
    const QString root = QDir(scratch).filePath(QStringLiteral("Kaynak"));
    QDir().mkpath(root);
    QFile large(root + QStringLiteral("/büyük.bin"));
    if (!large.open(QIODevice::WriteOnly)) return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < mib; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        large.write(block);
    }
    large.close();
    QFile note(root + QStringLiteral("/not.txt"));
    if (!note.open(QIODevice::WriteOnly)) return {};
    note.write("küçük metin\n");
    note.close();
    SingleVaultPackagingRequest request;
    request.roots = {root};
    request.destinationURL = QDir(scratch).filePath(QStringLiteral("Büyük.nv"));
    request.password = password();
    request.argon2idParameters = Argon2idParameters::cheapest();
    request.compression = CompressionLevel::fast;
    return ArchiveBackgroundWorker().packageSingleVault(request);
}

// The vault again without a catalog: a comparison decrypts such a vault whole to read its manifest.
QString withoutCatalog(const QString& vault) {
    const QString zip = vault + QStringLiteral(".zip");
    ArchiveBackgroundWorker().decryptMainVolume(vault, password(), std::nullopt, zip);
    QFile stream(zip);
    if (!stream.open(QIODevice::ReadOnly)) return {};
    const QString bare = vault + QStringLiteral(".bare.nv");
    testing::writeVaultWithCatalog(bare, stream.readAll(), kPassword, std::nullopt);
    FileService::securelyRemoveItem(zip);
    return bare;
}

struct Road {
    const char* name;
    std::function<QCoro::Task<>(ArchiveEngine&)> start;
    qint64 underWayAt;  // the road's new decrypted file at least this large
    bool inDestination = false;  // in the destination, not the temporary root
    enum class Lock { none, thenWait, thenQuit } lock = Lock::none;  // once the road is done
};

struct Figures {
    std::vector<double> namesGoneMs;
    std::vector<double> engineGoneMs;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any password or key is in memory.
    protectProcessMemory();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 384;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir scratch(argc > 3 ? QString::fromLocal8Bit(argv[3]) + QStringLiteral("/quit-under-work-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/quit-under-work-XXXXXX"));
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(scratch.filePath(QStringLiteral("base"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));

    const QString vault = packVault(scratch.path(), mib);
    const QString bare = vault.isEmpty() ? QString() : withoutCatalog(vault);
    if (bare.isEmpty()) {
        std::fprintf(stderr, "the vaults could not be made\n");
        return 1;
    }
    const QString destination = scratch.filePath(QStringLiteral("Hedef"));
    SettingsStore store(scratch.filePath(QStringLiteral("settings.json")));

    const auto wrap = [](auto task) -> QCoro::Task<> { co_await task; };
    const auto exportAll = [&](ArchiveEngine& e) { return e.openVault().exportAllContents(destination); };
    const auto note = [](ArchiveEngine& e) {
        for (const ArchiveItem& item : e.openVault().previewItems())
            if (item.name == QStringLiteral("not.txt")) return item;
        return ArchiveItem();
    };
    const qint64 underWay = std::min<qint64>(32, mib / 4) << 20;
    const auto extractAndOpen = [&](ArchiveEngine& e) {
        return wrap(e.openVault().extractItemToTemporaryArea(note(e)));
    };
    const Road roads[] = {
        {"whole export, decrypting", exportAll, underWay},
        {"whole export, writing its folder", exportAll, underWay, true},
        {"extract and open", [&](ArchiveEngine& e) { return wrap(e.openVault().extractItemToTemporaryArea(note(e))); },
         underWay},
        {"health check",
         [](ArchiveEngine& e) -> QCoro::Task<> {
             e.health().startHealthCheck();
             co_return;
         },
         underWay},
        // The check's own copy complete: the quit comes while the copy is verified.
        {"health check, verifying",
         [](ArchiveEngine& e) -> QCoro::Task<> {
             e.health().startHealthCheck();
             co_return;
         },
         mib << 20},
        {"comparison",
         [&](ArchiveEngine& e) {
             return e.health().compareVaults(VaultComparisonRequest{bare, password(), {}});
         },
         mib << 20},
        {"lock, its names gone, then quit", extractAndOpen, mib << 20, false, Road::Lock::thenWait},
        {"lock, then quit at once", extractAndOpen, mib << 20, false, Road::Lock::thenQuit},
    };

    std::printf("vault of %lld MiB, %d runs per road\n", (long long)mib, runs);
    std::printf("%-34s %28s %28s\n", "road", "names gone (ms) med [min-max]", "engine gone (ms) med [min-max]");
    const QString only = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    for (const Road& road : roads) {
        if (!QString::fromUtf8(road.name).contains(only)) continue;
        Figures figures;
        for (int run = 0; run < runs; ++run) {
            QDir(destination).removeRecursively();
            QDir().mkpath(destination);
            auto engine = std::make_unique<ArchiveEngine>(store, false, RecoveryJobQueue::SecretKeeping::memoryOnly);
            QCoro::Task<> opening = engine->openVault().open({vault, password(), std::nullopt});
            if (!sleepingWaitFor([&] { return opening.isReady(); }) || !engine->openVault().isPreviewMode()) {
                std::fprintf(stderr, "opening failed\n");
                return 1;
            }
            const QStringList before = filesBelow(FileService::temporaryRoot());
            QCoro::Task<> running = road.start(*engine);
            const auto progress = [&] {
                if (road.inDestination) return largestOf(filesBelow(destination));
                QStringList fresh = filesBelow(FileService::temporaryRoot());
                for (const QString& file : before) fresh.removeAll(file);
                return largestOf(fresh);
            };
            if (!sleepingWaitFor([&] { return progress() >= road.underWayAt; })) {
                std::fprintf(stderr, "%s: never under way\n", road.name);
                return 1;
            }
            QElapsedTimer quit;
            if (road.lock != Road::Lock::none) {
                sleepingWaitFor([&] { return running.isReady(); });
                quit.start();
                engine->closing().lockVault();
                if (road.lock == Road::Lock::thenWait) sleepingWaitFor([&] { return progress() == 0; });
            } else {
                quit.start();
            }
            engine->closing().prepareForQuit();
            figures.namesGoneMs.push_back(quit.nsecsElapsed() / 1e6);
            engine.reset();
            figures.engineGoneMs.push_back(quit.nsecsElapsed() / 1e6);
            sleepingWaitFor([&] { return running.isReady(); });
            FileService::cleanTemporaryStorage(std::nullopt);
        }
        const auto summary = [](const std::vector<double>& values) {
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            return QString::asprintf("%.0f [%.0f-%.0f]", median(values), *low, *high).toStdString();
        };
        std::printf("%-34s %28s %28s\n", road.name, summary(figures.namesGoneMs).c_str(),
                    summary(figures.engineGoneMs).c_str());
    }
    return 0;
}
