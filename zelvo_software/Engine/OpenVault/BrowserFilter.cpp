// The browser's list: the item filter, at once for small lists and after a pause off the GUI thread for
// large ones, published only under the revision it was computed for.

#include <QCoroFuture>
#include <QCoroTimer>
#include <QFileInfo>
#include <chrono>

#include "Core/ComputePool.h"
#include "Core/LocalizedText.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/OpenVault/ItemFilter.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

namespace {

// Holds only copies and a guarded engine: the engine may close the vault, refresh again or go away
// while this waits.
QCoro::Task<> filterInBackground(QPointer<ArchiveEngine> engine, ItemFilter::Input input, TaskHandle task,
                                 quint64 revision) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(ItemFilter::backgroundDelayMilliseconds));
    if (!engine || task.isCancelled()) co_return;
    // Named before the await: g++ 12 mishandles a capturing lambda temporary inside a co_await expression.
    QFuture<QList<ArchiveItem>> filtering =
        ComputePool::shared().run([input = std::move(input)] { return ItemFilter::filterPreviewItems(input); });
    QList<ArchiveItem> items = co_await filtering;
    if (!engine || task.isCancelled()) co_return;
    engine->applyFilteredItems(std::move(items), revision);
}

}  // namespace

void ArchiveEngine::refreshFilteredItems() {
    ItemFilter::Input input;
    input.query = LocalizedText::trimmed(openVault().search().searchText());
    input.currentFolderPath = openVault().currentFolderPath();
    input.items = makeSourceItems();
    input.isPreviewMode = openVault().isPreviewMode();
    input.scope = openVault().search().previewSearchScope();
    for (auto it = openVault().search().contentSearchMatches().cbegin();
         it != openVault().search().contentSearchMatches().cend(); ++it)
        input.contentMatchPaths.insert(it.key());
    const auto [task, revision] = startFilterTask();
    if (input.items.size() < ItemFilter::backgroundThreshold) {
        m_filterTask.finish(task);
        openVault().setFilteredPreviewItems(ItemFilter::filterPreviewItems(input));
        return;
    }
    filterInBackground(QPointer<ArchiveEngine>(this), std::move(input), task, revision);
}

void ArchiveEngine::applyFilteredItems(QList<ArchiveItem> items, quint64 revision) {
    if (!isFilterRevisionCurrent(revision)) return;  // a newer refresh owns the list and the handle
    openVault().setFilteredPreviewItems(items);
    m_filterTask.cancel();  // the finished task's handle only
}

void ArchiveEngine::showFolder(const std::optional<QString>& path) {
    openVault().setCurrentFolderPath(path);
    refreshFilteredItems();
}

}  // namespace nuvra
