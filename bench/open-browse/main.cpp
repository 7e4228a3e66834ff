// open_browse_timing: how long the engine takes to open a vault of 25,000 catalog entries until its tree
// is published, to filter and sort 25,000 items, and to answer one keystroke from a full 64 MiB text
// index; with the peak resident memory after each phase. A developer tool, not part of the application.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

#include "Core/JsonCodec.h"
#include "Core/ProcessProtection.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/ItemFilter.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpenVault/TextIndexSearch.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/CatalogVaultWriter.h"

using namespace nuvra;

namespace {

// Must stay equal to what largeCatalog() builds, 250 * (1 + 99): every timed opening is checked
// against it.
constexpr int kEntries = 25'000;
const QString kPassword = QStringLiteral("ölçüm şifresi");

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is the process's high-water mark
// and never falls, so each phase's figure also covers the phases before it.
double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Takes its own copy, since sorting reorders it. The middle element is the true median for the odd
// run counts used here (index 2 of 5, index 3 of 7); the list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 250 folders of 99 files each plus the folders themselves: 25,000 entries, listed by the catalog.
ArchivePreviewCatalog largeCatalog() {
    ArchivePreviewCatalog catalog;
    catalog.metadata.version = CryptoService::formatVersion;
    catalog.metadata.archiveName = QStringLiteral("Büyük.nv");
    for (int folder = 0; folder < 250; ++folder) {
        ArchiveEntryManifest directory;
        directory.path = QStringLiteral("Klasör %1").arg(folder);
        directory.isDirectory = true;
        // The folder's entry goes in ahead of its files, whose paths are built from it.
        catalog.manifest.entries.push_back(directory);
        for (int file = 0; file < 99; ++file) {
            ArchiveEntryManifest entry;
            entry.path = directory.path + QStringLiteral("/Belge %1 ş.txt").arg(file);
            entry.size = 1000 + file;
            entry.hash = QString(64, QLatin1Char('c'));
            catalog.manifest.entries.push_back(entry);
        }
    }
    // Folders are not files here: 25,000 - 250 = 24,750.
    catalog.metadata.fileCount = kEntries - 250;
    return catalog;
}

void writeCatalogVault(const QString& path, const ArchivePreviewCatalog& catalog) {
    // A token payload: the figure is the catalog's reading, not the ZIP's.
    nuvra::testing::writeVaultWithCatalog(path, "zip", kPassword, json::serialize(catalog.toJson()));
}

// 64 texts of 1 MiB of Turkish-looking words: the fullest index the limits allow.
std::vector<ArchiveTextIndexEntry> fullIndex() {
    const QStringList words{"kasa", "şifre", "belge", "rapor", "ölçüm", "güvenli", "dosya", "arşiv", "not", "çizelge"};
    // A fixed seed gives the same texts on every run. The generator's sequence is set by the C++
    // standard, and the plain remainder below keeps it so, where a library distribution could
    // differ between implementations.
    std::mt19937 random(7);
    std::vector<ArchiveTextIndexEntry> entries;
    for (int i = 0; i < 64; ++i) {
        QString text;
        text.reserve(1'048'576);
        // Sizes count UTF-16 units. The margin of 16 keeps the last round within the reserved
        // space: the longest word has 7 letters, and with its separator adds 8.
        while (text.size() < 1'048'576 - 16) {
            text += words[int(random() % words.size())];
            // About one separator in twelve is a line break, so the text falls into lines of some
            // dozen words.
            text += (random() % 12 == 0) ? QChar(u'\n') : QChar(u' ');
        }
        entries.push_back({QStringLiteral("metin-%1.txt").arg(i), text, false});
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any password or key is in memory.
    nuvra::protectProcessMemory();
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTemporaryDir scratch;
    // Both variables are set before the vault is written or an engine exists, so whatever reads
    // them from then on works inside the scratch folder, which QTemporaryDir removes when main
    // returns.
    qputenv("NUVRA_TEMP_BASE", QFile::encodeName(scratch.filePath(QStringLiteral("base"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));
    std::printf("start: peak %.1f MiB\n", peakMiB());

    // 1. Opening through the engine until the tree is published.
    const ArchivePreviewCatalog catalog = largeCatalog();
    const QString vault = scratch.filePath(QStringLiteral("Büyük.nv"));
    writeCatalogVault(vault, catalog);
    std::vector<double> openings;
    std::vector<double> trees;
    for (int run = 0; run < 5; ++run) {
        // Each run has its own settings file and a new engine, so no run starts from settings an
        // earlier one stored.
        SettingsStore store(scratch.filePath(QStringLiteral("settings-%1.json").arg(run)));
        ArchiveEngine engine(store, false, RecoveryJobQueue::SecretKeeping::memoryOnly);
        QElapsedTimer timer;
        double treeAt = 0;
        // Every signal overwrites the time, so the figure is that of the last tree change before
        // the opening ended.
        QObject::connect(&engine.openVault(), &OpenVaultController::archiveTreeChanged,
                         [&] { treeAt = timer.nsecsElapsed() / 1e6; });
        timer.start();
        // The task runs up to its first suspension in this call and is resumed by the event loop,
        // so the loop below has to serve events until it is ready. The timer is already running
        // and counts both parts.
        QCoro::Task<> opening = engine.openVault().open({vault, SecureBytes::copyOf(kPassword.toUtf8()), std::nullopt});
        while (!opening.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        openings.push_back(timer.nsecsElapsed() / 1e6);
        // Read before lockVault() below, so a tree change made by the locking cannot replace the
        // opening's time.
        trees.push_back(treeAt);
        // An opening that failed shows up here as a wrong item count. Folders count as items too,
        // and the run stops rather than report the time of an incomplete opening.
        if (engine.openVault().previewItems().size() != kEntries) {
            std::fprintf(stderr, "opening failed: %zu items\n", size_t(engine.openVault().previewItems().size()));
            return 1;
        }
        engine.closing().lockVault();
    }
    {
        // Where an opening's time goes.
        ArchiveBackgroundWorker worker;
        QElapsedTimer timer;
        timer.start();
        // The same work in separate steps, called directly on this thread with no engine or event
        // loop between them. Each step takes the result of an earlier one and is timed once, so
        // these figures are not medians.
        const BackgroundPreviewResult result =
            worker.openVault(vault, SecureBytes::copyOf(kPassword.toUtf8()), std::nullopt);
        const double workerMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        ArchiveBackgroundWorker::validateManifestLimits(result.manifest);
        const double limitsMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QList<ArchiveItem> items = OpenVaultController::makeArchiveItems(result.manifest.entries);
        const double itemsMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QList<ArchiveTreeNode> tree = OpenVaultController::buildArchiveTree(items);
        const double treeMs = timer.nsecsElapsed() / 1e6;
        std::printf("  worker opening %.1f ms, manifest limits %.1f ms, items %.1f ms, tree %.1f ms (%lld roots)\n",
                    workerMs, limitsMs, itemsMs, treeMs, (long long)tree.size());
    }
    // The two medians are taken separately and need not come from the same run.
    std::printf(
        "open 25,000-entry catalog vault: tree published after %.1f ms, operation ended after %.1f ms "
        "(median of 5, Argon2id 32 MiB/2/1 included); peak %.1f MiB\n",
        median(trees), median(openings), peakMiB());

    // 2. Filter and sort 25,000 items with a query, as the background filter runs it.
    ItemFilter::Input input;
    // The items come from the catalog in memory, not from an opened vault. Each entry is converted
    // alone, and one that yields no item is left out.
    for (const ArchiveEntryManifest& entry : catalog.manifest.entries)
        if (const auto item = OpenVaultController::makeArchiveItems({entry}); !item.isEmpty())
            input.items << item.first();
    // Read as a case-blind piece of the name, this fits "Belge 1" and "Belge 10" to "Belge 19": 11
    // files a folder, 2,750 in all. The printed count shows what the filter really kept.
    input.query = QStringLiteral("belge 1");
    std::vector<double> filters;
    std::vector<double> sorts;
    qsizetype kept = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        kept = ItemFilter::filterPreviewItems(input).size();
        filters.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Only the query changes; the second series runs over the same items.
    input.query.clear();
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        ItemFilter::filterPreviewItems(input);
        sorts.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "filter+sort 25,000 items, query \"belge 1\" (%lld kept): %.1f ms; no query (all sorted): %.1f ms "
        "(medians of 7); peak %.1f MiB\n",
        (long long)kept, median(filters), median(sorts), peakMiB());

    // 3. One keystroke against a full 64 MiB index.
    std::vector<ArchiveTextIndexEntry> entries = fullIndex();
    QElapsedTimer prepareTimer;
    prepareTimer.start();
    // Takes the texts over by move, so entries must not be used afterwards. Preparing is timed by
    // itself and stays out of the keystroke figures.
    const auto prepared = TextIndexSearch::prepare(std::move(entries));
    const double prepareMs = prepareTimer.nsecsElapsed() / 1e6;
    // A single letter found inside several of the words, a whole word from the list, and a phrase
    // no text can contain, so that no hit can cut its search short.
    for (const QString& query : {QStringLiteral("ş"), QStringLiteral("güvenli"), QStringLiteral("bulunmayan söz")}) {
        std::vector<double> searches;
        qsizetype hits = 0;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer timer;
            timer.start();
            hits = TextIndexSearch::search(*prepared, query).size();
            searches.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("keystroke \"%s\" over a 64 MiB index (%lld files hit): %.1f ms (median of 7)\n",
                    qUtf8Printable(query), (long long)hits, median(searches));
    }
    std::printf("index prepared (folded once, off the GUI thread in the engine) in %.1f ms; peak %.1f MiB\n", prepareMs,
                peakMiB());
    return 0;
}
