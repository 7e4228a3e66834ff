// browser_scroll_timing: what the file browser costs the GUI thread over 25,000 items: publishing the list
// into its model (reset, layout, first paint), each keystroke's filtered list arriving, and one frame
// of scrolling the table and the grid. A developer tool, not part of the application.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/ViewServices.h"
#include "support/EngineStateTestPeer.h"

using namespace nuvra;

namespace {

constexpr int kItems = 25'000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// 250 folders of 99 files each plus the folders: 25,000 items, as a vault's manifest lists them.
QList<ArchiveItem> manyItems() {
    QList<ArchiveItem> items;
    for (int folder = 0; folder < 250; ++folder) {
        ArchiveItem directory;
        directory.id = directory.path = directory.name = QStringLiteral("klasör %1").arg(folder);
        directory.isDirectory = true;
        items.append(directory);
        for (int file = 0; file < 99; ++file) {
            ArchiveItem item;
            item.name = QStringLiteral("belge-%1-%2.txt").arg(folder).arg(file);
            item.id = item.path = directory.path + u'/' + item.name;
            item.parentPath = directory.path;
            item.size = 1000 + file * 37;
            item.modifiedAt = Date::fromUnixSeconds(1'780'000'000 + file);
            items.append(item);
        }
    }
    return items;
}

// GUI-thread milliseconds of `step` followed by one full repaint of `widget`.
template <typename Step>
double timed(QWidget& widget, Step step) {
    QElapsedTimer timer;
    timer.start();
    step();
    widget.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTemporaryDir folder;
    SettingsStore store(folder.filePath("settings.json"));
    ArchiveEngine engine(store, false, RecoveryJobQueue::SecretKeeping::memoryOnly);
    const QList<ArchiveItem> items = manyItems();
    engine.openVault().setPreviewItems(items);
    EngineStateTestPeer::put(engine.openVault(), "isPreviewMode", true);

    // The GUI-thread share of a keystroke: from the filtered list's publication to its last receiver.
    QElapsedTimer publication;
    QObject::connect(&engine.openVault(), &OpenVaultController::filteredPreviewItemsChanged,
                     [&] { publication.start(); });
    SystemFileDialogs panels(true, &store);
    FileListView browser(BrowserControllers::of(engine), store,
                         systemViewServices(&panels, &engine.workspace().services()));
    double lastPublication = 0;
    QObject::connect(&engine.openVault(), &OpenVaultController::filteredPreviewItemsChanged,
                     [&] { lastPublication = double(publication.nsecsElapsed()) / 1e6; });
    browser.resize(900, 600);
    browser.show();
    QApplication::processEvents();

    // Population: the whole list (every folder's content, as a search over all of it lists) published.
    std::vector<double> population;
    for (int run = 0; run < 5; ++run) {
        EngineStateTestPeer::put(engine.openVault(), "filteredPreviewItems", QVariant::fromValue(QList<ArchiveItem>()));
        population.push_back(timed(
            browser, [&] { EngineStateTestPeer::put(engine.openVault(), "filteredPreviewItems", QVariant::fromValue(items)); }));
    }
    std::printf("{\"phase\":\"populate\",\"items\":%d,\"medianMs\":%.2f,\"worstMs\":%.2f}\n", kItems,
                median(population), worst(population));

    // Keystrokes: the engine filters off the GUI thread after its pause; what the GUI thread pays is the
    // call itself and then the publication with one repaint.
    const QString word = QStringLiteral("belge-12");
    std::vector<double> calls, publications;
    for (int round = 0; round < 3; ++round) {
        for (qsizetype length = 1; length <= word.size(); ++length) {
            QElapsedTimer call;
            call.start();
            engine.openVault().search().updateSearchText(word.left(length));
            calls.push_back(double(call.nsecsElapsed()) / 1e6);
            QSignalSpy spy(&engine.openVault(), &OpenVaultController::filteredPreviewItemsChanged);
            spy.wait(2000);
            QElapsedTimer paint;
            paint.start();
            browser.repaint();
            publications.push_back(lastPublication + double(paint.nsecsElapsed()) / 1e6);
        }
        engine.openVault().search().updateSearchText(QString());
        QSignalSpy spy(&engine.openVault(), &OpenVaultController::filteredPreviewItemsChanged);
        spy.wait(2000);
    }
    std::printf(
        "{\"phase\":\"keystroke\",\"callMedianMs\":%.3f,\"callWorstMs\":%.3f,"
        "\"publishMedianMs\":%.2f,\"publishWorstMs\":%.2f,\"shownAfterLast\":%lld}\n",
        median(calls), worst(calls), median(publications), worst(publications),
        qlonglong(engine.openVault().filteredPreviewItems().size()));

    // Scrolling: one frame per page step, table then grid, over the whole list.
    EngineStateTestPeer::put(engine.openVault(), "filteredPreviewItems", QVariant::fromValue(items));
    QApplication::processEvents();
    for (BrowserDisplayMode mode : {BrowserDisplayMode::list, BrowserDisplayMode::grid}) {
        browser.setDisplayMode(mode);
        QApplication::processEvents();
        QAbstractScrollArea* view =
            mode == BrowserDisplayMode::list
                ? static_cast<QAbstractScrollArea*>(browser.findChild<QTreeView*>("browser.table"))
                : browser.findChild<QAbstractScrollArea*>("browser.grid");
        // The grid lays its cards out in batches: let it finish first.
        QTest::qWait(1500);
        std::vector<double> frames;
        QScrollBar* bar = view->verticalScrollBar();
        for (int step = 0; step < 200 && bar->value() < bar->maximum(); ++step)
            frames.push_back(timed(*view->viewport(), [&] { bar->setValue(bar->value() + bar->pageStep()); }));
        for (int step = 0; step < 50; ++step)
            frames.push_back(timed(*view->viewport(), [&] { bar->setValue((step * 7919) % (bar->maximum() + 1)); }));
        std::printf("{\"phase\":\"scroll\",\"layout\":\"%s\",\"frames\":%zu,\"medianMs\":%.2f,\"worstMs\":%.2f}\n",
                    mode == BrowserDisplayMode::list ? "list" : "grid", frames.size(), median(frames), worst(frames));
    }
    return 0;
}
