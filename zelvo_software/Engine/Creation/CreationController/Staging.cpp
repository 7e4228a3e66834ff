// The staging lists' byte totals, the items the browser shows while no vault is open, and the files the
// file manager hands over.

#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/UniqueLocations.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/EngineWorkers.h"
#include "Engine/NextEventLoopTurn.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/VaultPathRules.h"
#include "FileService/FileService.h"

namespace nuvra {

namespace {

// A burst of edits is summed once, this long after the last of them.
constexpr std::chrono::milliseconds kStagingSizeDelay{150};

QString standardizedPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

struct HandOverCheck {
    QStringList accepted;
    QList<std::exception_ptr> refusals;
};

HandOverCheck checkHandedOverItems(const QStringList& paths) {
    HandOverCheck check;
    for (const QString& path : paths) {
        try {
            FileService::validateSourceItem(path);
            check.accepted.append(path);
        } catch (...) {
            check.refusals.append(std::current_exception());
        }
    }
    return check;
}

void sumList(const QStringList& paths, const CancellationToken& token, const CreationController::SizeMeasure& measure,
             qint64& total, QMap<QString, qint64>& byPath) {
    for (const QString& path : paths) {
        if (token.isCancelled()) return;
        const qint64 size = measure(path);
        total += size;
        byPath.insert(standardizedPath(path), size);
    }
}

}  // namespace

StagingSizeSummary CreationController::makeStagingSizeSummary(const QStringList& main, const QStringList& hidden,
                                                              const CancellationToken& token,
                                                              const SizeMeasure& measure) {
    StagingSizeSummary summary;
    sumList(main, token, measure, summary.mainBytes, summary.mainBytesByPath);
    sumList(hidden, token, measure, summary.hiddenBytes, summary.hiddenBytesByPath);
    return summary;
}

void CreationController::refreshStagingSizeSummary() {
    m_stagingSizeSummaryTask.cancel();
    if (stagingURLs().isEmpty() && hiddenStagingURLs().isEmpty()) {
        setStagingSizeSummary({});
        return;
    }
    // What is staged is soon audited and packed: the child that reads pictures and documents starts now,
    // while the user makes the other choices, and serves the whole session.
    m_context.workers.background().prepareMetadataReading();
    StagingSizeSummary pending = stagingSizeSummary();
    pending.isCalculating = true;
    setStagingSizeSummary(pending);

    const TaskHandle task = m_stagingSizeSummaryTask.replace();
    QTimer::singleShot(kStagingSizeDelay, this, [this, task, main = stagingURLs(), hidden = hiddenStagingURLs()] {
        if (task.isCancelled()) return;
        SizeMeasure measure = m_context.hooks.stagingSizeMeasure;
        // Walks the staged folders on the general worker; a newer change cancels it before it starts.
        QFuture<StagingSizeSummary> summing = m_context.workers.background().run(
            task.token(),
            [task, main, hidden, measure] { return makeStagingSizeSummary(main, hidden, task.token(), measure); });
        [](QPointer<CreationController> self, QFuture<StagingSizeSummary> summing, TaskHandle task, QStringList main,
           QStringList hidden) -> QCoro::Task<> {
            StagingSizeSummary summary;
            try {
                summary = co_await summing;
            } catch (...) {
                co_return;  // skipped for a newer change
            }
            if (self) self->applyStagingSizeSummary(task, main, hidden, summary);
        }(QPointer<CreationController>(this), std::move(summing), task, main, hidden);
    });
}

void CreationController::applyStagingSizeSummary(const TaskHandle& task, const QStringList& main,
                                                 const QStringList& hidden, const StagingSizeSummary& summary) {
    // Only the computation of the latest change publishes, and only while the lists are as it saw them.
    if (task.isCancelled() || main != stagingURLs() || hidden != hiddenStagingURLs()) return;
    setStagingSizeSummary(summary);
    m_stagingSizeSummaryTask.finish(task);
}

QList<ArchiveItem> CreationController::makeStagedItems() const {
    QList<ArchiveItem> items;
    items.reserve(stagingURLs().size());
    for (const QString& path : stagingURLs()) {
        const QFileInfo info(path);
        ArchiveItem item;
        item.id = path;
        item.path = path;
        item.name = VaultPathRules::lastPathComponent(path);
        item.isDirectory = info.isDir();
        item.size = info.isFile() ? info.size() : 0;
        item.createdAt = FileService::creationDate(path);
        item.modifiedAt = FileService::modificationDate(path);
        items.append(std::move(item));
    }
    return items;
}

void CreationController::stageFinderServiceItems(const QStringList& handedOver) {
    const QStringList paths = stageableLocations(handedOver);
    if (paths.isEmpty() && !handedOver.isEmpty()) return;
    int appended = 0;
    QStringList next = appendUniqueLocations(stagingURLs(), paths, &appended);
    if (appended > 0) {
        setStagingURLs(next);
        refreshStagingSizeSummary();
    }
    const qsizetype count = paths.size();
    if (count >= 2 && hiddenStagingURLs().isEmpty() && secureNotes().isEmpty())
        setServiceSuggestedPackagingMode(PackagingMode::batch);
    // A packaging under way keeps its title on the cover: the hand-over is noted beside it.
    m_context.operations.showNote(localizedCount("%d öğe dosya yöneticisinden eklendi.", count, count));
    emit stagedItemsChanged();
}

void CreationController::stageHandedOverItems(const QStringList& paths) {
    QFuture<HandOverCheck> checking =
        m_context.workers.background().run(CancellationToken(), [paths] { return checkHandedOverItems(paths); });
    [](QPointer<CreationController> self, QFuture<HandOverCheck> checking) -> QCoro::Task<> {
        HandOverCheck check;
        try {
            check = co_await checking;
        } catch (...) {
            co_return;
        }
        // From the event loop also when the check ended before the call returned: its caller goes on first.
        NextEventLoopTurn next;
        co_await next;
        if (!self) co_return;
        QStringList messages;
        const QStringList accepted = self->stageableLocations(check.accepted, &messages);
        if (!accepted.isEmpty()) self->stageFinderServiceItems(accepted);
        if (check.refusals.isEmpty() && messages.isEmpty()) co_return;
        const QString context = QStringLiteral("öğe hazırlık listesine eklenirken");
        for (const std::exception_ptr& refusal : check.refusals)
            messages.append(FailureMessages::userMessage(refusal, context));
        self->m_context.operations.presentAlert(localized("Öğe Eklenemedi"), messages.join(QStringLiteral("\n\n")));
    }(QPointer<CreationController>(this), std::move(checking));
}

}  // namespace nuvra
