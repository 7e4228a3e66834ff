#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Main/ActivityMonitor.h"
#include "Views/MainWindow.h"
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
    EngineStateTestPeer::put(engine.openVault(), "filteredPreviewItems", QVariant::fromValue(items));
    EngineStateTestPeer::put(engine.openVault(), "isPreviewMode", true);
    nuvra::MainWindow window(engine, store);
    window.show();
    engine.operations().beginProcessing(QStringLiteral("Sağlık kontrolü yapılıyor..."), QStringLiteral("Kasa bütünlüğü doğrulanıyor"),
                           0.12, nuvra::ForegroundOperationKind::healthCheck);
    double fraction = 0.12;
    for (auto _ : state) {
        fraction = fraction >= 0.99 ? 0.12 : fraction + 0.001;
        engine.operations().updateProgress(std::nullopt, QStringLiteral("Kasa bütünlüğü doğrulanıyor"), fraction);
        window.refreshNow();
    }
    engine.operations().finishProcessing(QStringLiteral("Bekleniyor..."));
}
BENCHMARK(BM_WindowRefreshDuringHealthCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("NUVRA_TEST_HOST", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
