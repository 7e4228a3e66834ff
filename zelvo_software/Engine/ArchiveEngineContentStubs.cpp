// Placeholders of the content operations until their flows land.

#include "Engine/ArchiveEngine.h"
#include "Models/ArchiveError.h"

namespace nuvra {

QCoro::Task<> ArchiveEngine::exportAllContents(QString destination) {
    Q_UNUSED(destination);
    // The closing co_return is needed even though nothing is awaited: it makes the body a
    // coroutine, which is how the returned task gets created.
    presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Şu anda dışa aktarılacak içerik yok."));
    co_return;
}

// The vault name is used unchanged as the folder name.
QString ArchiveEngine::exportFolderName(const QString& vaultName) { return vaultName; }

QString ArchiveEngine::uniqueExportFolderURL(const QString& candidate) { return candidate; }

QCoro::Task<> ArchiveEngine::exportItem(ArchiveItem item, QString destination) {
    Q_UNUSED(item);
    Q_UNUSED(destination);
    presentAlert(QStringLiteral("Uyarı"), QStringLiteral("Önce bir kasa açın."));
    co_return;
}

bool ArchiveEngine::isExtractedToTemporaryFolder(const ArchiveItem& item) const {
    Q_UNUSED(item);
    return false;
}

QCoro::Task<std::optional<QString>> ArchiveEngine::extractItemToTemporaryArea(ArchiveItem item) {
    Q_UNUSED(item);
    // An empty optional tells the caller that there is no extracted path to use.
    co_return std::nullopt;
}

QCoro::Task<> ArchiveEngine::openWithDefaultApp(ArchiveItem item) {
    Q_UNUSED(item);
    co_return;
}

// Replaces the whole gallery with a list of this one item, whatever was in it before.
void ArchiveEngine::prepareGalleryItems(const ArchiveItem& item) { setGalleryItems({item}); }

QCoro::Task<QByteArray> ArchiveEngine::previewData(ArchiveItem item, qint64 maxBytes) {
    Q_UNUSED(item);
    Q_UNUSED(maxBytes);
    // Thrown inside a coroutine, the error is stored in the task and reaches the caller at its
    // co_await, not at the call. The co_return below is never reached, but without it the function
    // would be no coroutine and the throw would leave directly.
    throw ArchiveError(ArchiveError::invalidArchiveState);
    co_return QByteArray();
}

QCoro::Task<> ArchiveEngine::compareVaults(QString url, SecureBytes password, std::optional<QString> keyfile) {
    Q_UNUSED(url);
    Q_UNUSED(password);
    Q_UNUSED(keyfile);
    presentAlert(QStringLiteral("Kasa Karşılaştır"), QStringLiteral("Önce bir kasayı açın."));
    co_return;
}

std::optional<RecoveryJobRecord> ArchiveEngine::enqueueComparisonRecovery(const QString& url,
                                                                          const SecureBytes& password,
                                                                          const std::optional<QString>& keyfile) {
    Q_UNUSED(url);
    Q_UNUSED(password);
    Q_UNUSED(keyfile);
    // No record is created, so the caller has no job to follow.
    return std::nullopt;
}

}  // namespace nuvra
