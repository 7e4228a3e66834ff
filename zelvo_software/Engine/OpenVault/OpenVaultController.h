#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "Engine/EngineState.h"
#include "Engine/OpenVault/SearchController.h"
#include "Engine/OpenVault/OpenVaultItemSource.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveMetadata.h"
#include "Models/ArchiveTreeNode.h"
#include "Models/SettingsEnums.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {

class ArchiveEngine;

// The open vault on the GUI thread: what the browser, the sidebar and the workspace show of it, its
// working files (a decrypted copy or an extraction folder) and what reopening it needs. The engine owns
// one; views read its state, the engine's flows write it, closing the vault resets it.
class OpenVaultController : public QObject {
    Q_OBJECT

    NUVRA_ENGINE_STATE(bool, isPreviewMode, setIsPreviewMode);
    NUVRA_ENGINE_STATE(QList<nuvra::ArchiveItem>, filteredPreviewItems, setFilteredPreviewItems);
    NUVRA_ENGINE_STATE(std::optional<QString>, currentFolderPath, setCurrentFolderPath);
    NUVRA_ENGINE_STATE(QList<nuvra::ArchiveTreeNode>, archiveTree, setArchiveTree);
    NUVRA_ENGINE_STATE(QString, loadedArchiveName, setLoadedArchiveName);
    NUVRA_ENGINE_STATE(std::optional<QString>, loadedSecurityHint, setLoadedSecurityHint);
    NUVRA_ENGINE_STATE(std::optional<nuvra::ArchiveMetadata>, archiveMetadata, setArchiveMetadata);
    NUVRA_ENGINE_STATE(bool, isArchiveEncrypted, setIsArchiveEncrypted);
    NUVRA_ENGINE_STATE(std::optional<QString>, archiveWarningMessage, setArchiveWarningMessage);
    NUVRA_ENGINE_STATE(std::optional<QString>, activeArchiveURL, setActiveArchiveURL);
    NUVRA_ENGINE_STATE(std::optional<nuvra::CompressionLevel>, detectedCompressionLevel, setDetectedCompressionLevel);
    NUVRA_ENGINE_STATE(bool, isHiddenVolumeActive, setIsHiddenVolumeActive);

public:
    explicit OpenVaultController(ArchiveEngine& engine, QObject* parent = nullptr);
    ~OpenVaultController() override;

    SearchController& search() { return m_search; }
    const SearchController& search() const { return m_search; }

    // Every item of the open vault, and what the gallery pages through.
    const QList<ArchiveItem>& previewItems() const { return m_previewItems; }
    void setPreviewItems(QList<ArchiveItem> items) { m_previewItems = std::move(items); }
    const QList<ArchiveItem>& galleryItems() const { return m_galleryItems; }
    void setGalleryItems(QList<ArchiveItem> items) { m_galleryItems = std::move(items); }

    // The open vault's working files, as the opening and export flows adopt them; the recovery
    // artifacts follow each change.
    void setActiveDecryptedArchive(const std::optional<QString>& path);
    void setActiveExtractionFolder(const std::optional<QString>& path);
    const std::optional<QString>& activeDecryptedArchiveURL() const { return m_activeDecryptedArchiveURL; }
    const std::optional<QString>& activeExtractionURL() const { return m_activeExtractionURL; }
    // The working files that exist now, extraction folder first.
    QStringList existingWorkingFiles() const;
    // Lets go of the working files and names them, for their owner to remove.
    QStringList releaseWorkingFiles();
    // What reopening the open vault needs, its password included; dropped when the vault closes.
    void setActiveArchiveRecoveryContext(std::optional<VaultAccessContext> context) {
        m_activeArchiveRecoveryContext = std::move(context);
    }
    const std::optional<VaultAccessContext>& activeArchiveRecoveryContext() const {
        return m_activeArchiveRecoveryContext;
    }
    // A copy of where the open vault's items are read from, for one job on a worker.
    OpenVaultItemSource openVaultItemSource() const;

private:
    friend class ArchiveEngine;
    friend struct OpenVaultControllerTestPeer;

    ArchiveEngine& m_engine;
    SearchController m_search;
    QList<ArchiveItem> m_previewItems;
    QList<ArchiveItem> m_galleryItems;
    std::optional<QString> m_activeExtractionURL;
    std::optional<QString> m_activeDecryptedArchiveURL;
    std::optional<VaultAccessContext> m_activeArchiveRecoveryContext;
};

}  // namespace nuvra
