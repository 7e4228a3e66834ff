#include "Engine/OpenVault/OpenVaultController.h"

#include <QFileInfo>

#include "Engine/ArchiveEngine.h"

namespace nuvra {

OpenVaultController::OpenVaultController(ArchiveEngine& engine, EnginePreferences& preferences, QObject* parent)
    : QObject(parent), m_engine(engine), m_search(engine, preferences) {}

OpenVaultController::~OpenVaultController() = default;

void OpenVaultController::setActiveDecryptedArchive(const std::optional<QString>& path) {
    m_activeDecryptedArchiveURL = path;
    m_engine.closing().refreshRecoveryArtifacts();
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
    m_search.forgetClosedVault();
    setLoadedArchiveName(QString());
    m_search.setSearchText(QString());
}

void OpenVaultController::setActiveExtractionFolder(const std::optional<QString>& path) {
    m_activeExtractionURL = path;
    m_engine.closing().refreshRecoveryArtifacts();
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
