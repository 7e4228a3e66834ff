/*
 * Holds the open vault's working state: the paths of its extraction folder and decrypted archive,
 * and its access context. Opening sets the two paths through the setters here, item operations
 * read them through a snapshot, and closing or replacing the vault empties them. Both removal
 * routes first take the paths out of the fields, so no path is handed over for removal twice.
 */
#include "Engine/OpenVault/OpenVaultController.h"

#include <QFileInfo>

#include "Engine/Creation/CreationController.h"
#include "Engine/TemporaryStorage/TemporaryStorageController.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/AbandonedFiles.h"

namespace nuvra {

OpenVaultController::OpenVaultController(Context context, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_search({m_context.runner, m_context.search, m_context.preferences, m_context.temporaryStorage, *this}) {
    // Without a vault the browser lists the staged items.
    connect(&m_context.creation, &CreationController::stagedItemsChanged, this,
            &OpenVaultController::refreshFilteredItems);
}

OpenVaultController::~OpenVaultController() = default;

// Only swaps the path; the file it named before stays on disk. applyOpenedVault therefore calls
// discardWorkingFiles before setting new paths.
void OpenVaultController::setActiveDecryptedArchive(const std::optional<QString>& path) {
    m_activeDecryptedArchiveURL = path;
    emit workingFilesChanged();
}

// Clears what the browser, search and access context hold of the vault; the working files are not
// released here.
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
    emit workingFilesChanged();
}

// Changes nothing: a path that is set but no longer on disk is skipped, yet stays set.
QStringList OpenVaultController::existingWorkingFiles() const {
    QStringList files;
    for (const std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL}) {
        if (*path && QFileInfo(**path).exists()) files.append(**path);
    }
    return files;
}

// The caller takes over removing the returned paths and emitting workingFilesChanged. A second
// call returns an empty list.
QStringList OpenVaultController::releaseWorkingFiles() {
    QStringList released;
    for (std::optional<QString>* path : {&m_activeExtractionURL, &m_activeDecryptedArchiveURL})
        if (*path) released.append(*std::exchange(*path, std::nullopt));
    return released;
}

void OpenVaultController::discardWorkingFiles(std::optional<std::chrono::steady_clock::time_point> abandonedUntil) {
    // The working copy of a large vault takes seconds to overwrite: the engine lets go of it at once and
    // the general worker removes it.
    const QStringList released = releaseWorkingFiles();
    emit workingFilesChanged();
    m_context.temporaryStorage.removeSecurely(released, abandonedUntil);
}

// Unlike discardWorkingFiles, removes through AbandonedFiles within this call, and signals only
// after finish() has returned.
void OpenVaultController::removeWorkingFilesNow(std::optional<std::chrono::steady_clock::time_point> abandonedUntil) {
    AbandonedFiles decrypted(abandonedUntil);
    for (const QString& path : releaseWorkingFiles()) decrypted.take(path);
    decrypted.finish();
    emit workingFilesChanged();
}

OpenVaultItemSource OpenVaultController::openVaultItemSource() const {
    OpenVaultItemSource source{m_activeExtractionURL, m_activeDecryptedArchiveURL, nullptr, m_isHiddenVolumeActive};
    // The worker's lambda shares ownership of this copy, so clearing the controller's context
    // meanwhile does not pull it from under a running read. Without a kept context the pointer
    // stays null.
    if (m_activeArchiveRecoveryContext)
        source.context = std::make_shared<const VaultAccessContext>(m_activeArchiveRecoveryContext->copy());
    return source;
}

}  // namespace nuvra
