// The in-memory gallery: the list it pages through and one item's bytes read into memory.

#include <QCoroFuture>

#include "Core/CancellationToken.h"
#include "Core/Wiping.h"
#include "Engine/OpenVault/ArchiveItemList.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Models/ArchiveError.h"
#include "Vault/Reading/InMemoryItemReader.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

bool isPicture(const ArchiveItem& item) {
    static const QStringList kPictureExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("heic")};
    return kPictureExtensions.contains(lowercasedPathExtension(item.name));
}

}  // namespace

void OpenVaultController::prepareGalleryItems(const ArchiveItem& item) {
    if (!isPicture(item)) {
        setGalleryItems({item});
        return;
    }
    const std::optional<QString> folder = item.isDirectory ? std::optional<QString>(item.path) : item.parentPath;
    QList<ArchiveItem> everyPicture;
    QList<ArchiveItem> inFolder;
    for (const ArchiveItem& entry : std::as_const(previewItems())) {
        if (!isPicture(entry)) continue;
        everyPicture.append(entry);
        if (entry.parentPath == folder) inFolder.append(entry);
    }
    QList<ArchiveItem> gallery = inFolder.isEmpty() ? everyPicture : inFolder;
    ArchiveItemList::sortFoldersFirst(gallery);
    setGalleryItems(std::move(gallery));
}

QCoro::Task<QByteArray> OpenVaultController::previewData(ArchiveItem item, qint64 maxBytes) {
    if (item.isDirectory) throw ArchiveError(ArchiveError::invalidArchiveState);
    ArchiveBackgroundWorker* worker = &m_context.background;
    const OpenVaultItemSource source = openVaultItemSource();
    const FlowStamp flow = m_context.runner.stamp(TaskHandle());
    QPointer<OpenVaultController> guard(this);

    // Read into memory only: no working archive or extraction folder comes of a preview. Closing the vault
    // (a stop among others) ends it, and a copy it decrypts for itself is abandoned as a stop's.
    QFuture<QByteArray> reading = worker->run(m_context.runner.vaultToken(), [worker, item, source, maxBytes] {
        return InMemoryItemReader::read(item, source.extraction, source.decrypted, source.context.get(), source.hidden,
                                        maxBytes, *worker);
    });
    QByteArray data = co_await reading;
    if (!guard || !m_context.runner.isStillWanted(flow)) {
        // Another vault is open now, or none: this one's bytes are not handed out (and the future's copy,
        // which shares them, goes wiped too).
        wipeInPlace(data);
        throw TaskCancelled{};
    }
    co_return data;
}

}  // namespace nuvra
