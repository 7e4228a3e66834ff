#include "Engine/OpenVault/OpenVaultController.h"

#include <QFileInfo>

#include "Engine/Session/VaultClosing.h"

namespace nuvra {

OpenVaultController::OpenVaultController(Context context, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_search({m_context.runner, m_context.search, m_context.preferences, m_context.temporaryStorage, *this}) {}

OpenVaultController::~OpenVaultController() = default;

void OpenVaultController::setActiveDecryptedArchive(const std::optional<QString>& path) {
    m_activeDecryptedArchiveURL = path;
    m_context.closing.refreshRecoveryArtifacts();
}

void OpenVaultController::leaveClosedVault() {
    setPreviewItems({});
    setGalleryItems({});
    setFilteredPreviewItems({});
    setArchiveTree({});
    setCurrentFolderPath(std::nullopt);
    setLoadedSecurityHint(std::nullopt);
    setArchiveMetadata(std::nullopt);
    setIsArchiveEncrypted(false);
    setArchiveWarningMessage(std::nullopt);
    setActiveArchiveURL(std::nullopt);
    setActiveArchiveRecoveryContext(std::nullopt);  // the password kept for later operations goes with it
    setDetectedCompressionLevel(std::nullopt);
    setIsHiddenVolumeActive(false);
    m_search.forgetVaultResults();
    setLoadedArchiveName(QString());
    m_search.clearSearchText();
}

void OpenVaultController::setActiveExtractionFolder(const std::optional<QString>& path) {
    m_activeExtractionURL = path;
    m_context.closing.refreshRecoveryArtifacts();
}

QStringList OpenVaultController::existingWorkingFiles() const {
    QStringList files;
    for (const std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL}) {
        if (*path && QFileInfo(**path).exists()) files.append(**path);
    }
    return files;
}

QStringList OpenVaultController::releaseWorkingFiles() {
    QStringList released;
    for (std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL})
        if (*path) released.append(*std::exchange(*path, std::nullopt));
    return released;
}

OpenVaultItemSource OpenVaultController::openVaultItemSource() const {
    OpenVaultItemSource source{m_activeExtractionURL, m_activeDecryptedArchiveURL, nullptr, m_isHiddenVolumeActive};
    if (m_activeArchiveRecoveryContext)
        source.context = std::make_shared<const VaultAccessContext>(m_activeArchiveRecoveryContext->copy());
    return source;
}

}  // namespace nuvra
