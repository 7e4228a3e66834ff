// The browser's list: the item filter, at once for small lists and after a pause off the GUI thread for
// large ones, published only under the revision it was computed for.

#include <QCoroFuture>
#include <QCoroTimer>
#include <QFileInfo>
#include <chrono>

#include "Core/ComputePool.h"
#include "Core/LocalizedText.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/ItemFilter.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

namespace {

// Holds only copies and a guarded controller: the vault may close, the list be refreshed again or the
// controller go away while this waits.
QCoro::Task<> filterInBackground(QPointer<OpenVaultController> controller, ItemFilter::Input input, TaskHandle task,
                                 quint64 revision) {
    QCoro::Task<> delay = QCoro::sleepFor(std::chrono::milliseconds(ItemFilter::backgroundDelayMilliseconds));
    co_await delay;
    if (!controller || task.isCancelled()) co_return;
    // Named before the await: g++ 12 mishandles a capturing lambda temporary inside a co_await expression.
    QFuture<QList<ArchiveItem>> filtering =
        ComputePool::shared().run([input = std::move(input)] { return ItemFilter::filterPreviewItems(input); });
    QList<ArchiveItem> items = co_await filtering;
    if (!controller || task.isCancelled()) co_return;
    controller->applyFilteredItems(std::move(items), revision);
}

}  // namespace

void OpenVaultController::refreshFilteredItems() {
    ItemFilter::Input input;
    input.query = LocalizedText::trimmed(m_search.searchText());
    input.currentFolderPath = currentFolderPath();
    input.items = isPreviewMode() ? previewItems() : m_context.creation.makeStagedItems();
    input.isPreviewMode = isPreviewMode();
    input.scope = m_search.previewSearchScope();
    for (auto it = m_search.contentSearchMatches().cbegin(); it != m_search.contentSearchMatches().cend(); ++it)
        input.contentMatchPaths.insert(it.key());
    const auto [task, revision] = startFilterTask();
    if (input.items.size() < ItemFilter::backgroundThreshold) {
        m_filterTask.finish(task);
        setFilteredPreviewItems(ItemFilter::filterPreviewItems(input));
        return;
    }
    filterInBackground(QPointer<OpenVaultController>(this), std::move(input), task, revision);
}

void OpenVaultController::applyFilteredItems(QList<ArchiveItem> items, quint64 revision) {
    if (!isFilterRevisionCurrent(revision)) return;  // a newer refresh owns the list and the handle
    setFilteredPreviewItems(items);
    m_filterTask.cancel();  // the finished task's handle only
}

void OpenVaultController::showFolder(const std::optional<QString>& path) {
    setCurrentFolderPath(path);
    refreshFilteredItems();
}

}  // namespace nuvra
