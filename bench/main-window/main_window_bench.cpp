#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/MainWindow.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "support/EngineStateTestPeer.h"

namespace {

// One second of mouse movement at 1,000 moves per second, delivered through the application as the
// window system does, with and without the activity filter installed.
void deliverMoves(benchmark::State& state, bool withMonitor) {
    QWidget target;
    target.resize(400, 300);
    target.show();
    int activity = 0;
    nuvra::ActivityMonitor monitor([&activity] { ++activity; });
    if (withMonitor) monitor.install();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(i % 400, i % 300), QPointF(i % 400, i % 300), Qt::NoButton,
                             Qt::NoButton, {});
            QApplication::sendEvent(&target, &move);
        }
    }
    benchmark::DoNotOptimize(activity);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_MouseMovesWithoutActivityFilter(benchmark::State& state) { deliverMoves(state, false); }
void BM_MouseMovesWithActivityFilter(benchmark::State& state) { deliverMoves(state, true); }
BENCHMARK(BM_MouseMovesWithoutActivityFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MouseMovesWithActivityFilter)->Unit(benchmark::kMicrosecond);

// One refresh of the window's states (covers, actions, lock) after a health check published a new
// fraction, with 100,000 items in the browser's list.
void BM_WindowRefreshDuringHealthCheck(benchmark::State& state) {
    QTemporaryDir folder;
    nuvra::SettingsStore store(folder.filePath(QStringLiteral("settings.json")));
    nuvra::ArchiveEngine engine(store, false, nuvra::RecoveryJobQueue::SecretKeeping::memoryOnly);
    QList<nuvra::ArchiveItem> items;
    items.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        nuvra::ArchiveItem item;
        item.name = QStringLiteral("dosya-%1.txt").arg(i);
        item.path = item.name;
        item.size = i;
        items.append(item);
    }
    nuvra::EngineStateTestPeer::put(engine.openVault(), "filteredPreviewItems", QVariant::fromValue(items));
    nuvra::EngineStateTestPeer::put(engine.openVault(), "isPreviewMode", true);
    nuvra::MainWindow window(engine, store);
    window.show();
    engine.operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."),
                                        QStringLiteral("Kasa bütünlüğü doğrulanıyor"), 0.12,
                                        nuvra::ForegroundOperationKind::healthCheck);
    double fraction = 0.12;
    for (auto _ : state) {
        fraction = fraction >= 0.99 ? 0.12 : fraction + 0.001;
        engine.operations().updateProgress(std::nullopt, QStringLiteral("Kasa bütünlüğü doğrulanıyor"), fraction);
        window.refreshNow();
    }
    engine.operations().finishProcessing(QStringLiteral("Bekleniyor..."));
}
BENCHMARK(BM_WindowRefreshDuringHealthCheck)->Unit(benchmark::kMicrosecond);

// A drop of N plain files into the window until the last one is staged, then the same drop again (every file
// already staged). Staging is linear when the time per file stays the same from 1,000 to 10,000 files.
void BM_DropOfPlainFiles(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("not_%1.txt").arg(i, 5, 10, QChar(u'0')));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the dropped files");
        files << file;
    }
    // Each round gets a fresh window; the previous one is taken down outside the timed part.
    QTemporaryDir settings;
    std::unique_ptr<nuvra::SettingsStore> store;
    std::unique_ptr<nuvra::ArchiveEngine> engine;
    std::unique_ptr<nuvra::MainWindow> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        engine.reset();
        store = std::make_unique<nuvra::SettingsStore>(settings.filePath(QStringLiteral("settings.json")));
        engine =
            std::make_unique<nuvra::ArchiveEngine>(*store, false, nuvra::RecoveryJobQueue::SecretKeeping::memoryOnly);
        window = std::make_unique<nuvra::MainWindow>(*engine, *store);
        state.ResumeTiming();
        for (int drop = 0; drop < 2; ++drop) {
            window->openLocations(files);
            while (engine->creation().stagingURLs().size() < count)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_DropOfPlainFiles)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The metadata audit's sheet with N findings: built, shown, laid out and scrolled to its end. The model serves
// the rows, so the time per finding stays the same from 500 to 5,000.
void BM_AuditSheetWithFindings(benchmark::State& state) {
    const int count = int(state.range(0));
    nuvra::MetadataAuditReport report;
    report.scannedFileCount = count;
    for (int i = 0; i < count; ++i)
        report.entries.push_back({QStringLiteral("/photos/%1.jpg").arg(i, 5, 10, QChar(u'0')),
                                  QStringLiteral("Görsel"),
                                  {QStringLiteral("EXIF"), QStringLiteral("GPS")},
                                  i % 2 ? QStringLiteral("Temizlenecek A") : QStringLiteral("Temizlenecek B")});
    for (auto _ : state) {
        nuvra::MetadataAuditReportSheet sheet(report);
        sheet.resize(700, 560);
        sheet.show();
        QApplication::processEvents();
        sheet.findingsView()->scrollToBottom();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AuditSheetWithFindings)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
