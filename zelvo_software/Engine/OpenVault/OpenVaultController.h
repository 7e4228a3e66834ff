#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "Core/CancellationToken.h"
#include "Core/SecureBytes.h"
#include "Engine/EngineState.h"
#include "Engine/FlowStamp.h"
#include "Engine/OpenVault/OpenVaultItemSource.h"
#include "Engine/OpenVault/OpenVaultRequest.h"
#include "Engine/OpenVault/SearchController.h"
#include "Engine/Operations/OperationEnding.h"
#include "Engine/TaskHandle.h"
#include "Models/ArchiveEntryManifest.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveMetadata.h"
#include "Models/ArchiveTreeNode.h"
#include "Models/OperationSummary.h"
#include "Models/SettingsEnums.h"
#include "Platform/DeviceOwnerRequest.h"
#include "Vault/Container/LocatedHeader.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/Worker/BackgroundPreviewItemResult.h"

namespace nuvra {

class ArchiveBackgroundWorker;
class CreationController;
class DeviceOwnerConfirmation;
class EnginePreferences;
class HistoryController;
class OperationController;
class OperationRunner;
class RecoveryJobQueue;
class TemporaryStorageController;
class Workspace;

// The open vault on the GUI thread: what the browser, the sidebar and the workspace show of it, its
// working files (a decrypted copy or an extraction folder) and what reopening it needs, and the flows
// that open it, filter its list and get its content out. Views read its state and call its operations,
// which run as the runner's foreground operations; closing the vault resets it.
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
    // Where a caller of the engine acts while an export is under way; the default does nothing.
    struct Hooks {
        // Told by each export once its content is all written (ExportOutput::contentWritten), on its worker.
        std::function<void(const QString&)> exportWritten;
    };
    struct Context {
        OperationRunner& runner;
        OperationController& operations;
        // Opening and getting content out run on `background`; the content search and the text index on
        // `search`.
        ArchiveBackgroundWorker& background;
        ArchiveBackgroundWorker& search;
        // The chosen search scope is written back here.
        EnginePreferences& preferences;
        TemporaryStorageController& temporaryStorage;
        HistoryController& history;
        RecoveryJobQueue& recoveryQueue;
        DeviceOwnerConfirmation& deviceOwner;
        Workspace& workspace;
        // The staged items the browser lists without a vault, the compression level an
        // opening reads, and the secure notes it shows.
        CreationController& creation;
        Hooks hooks;
    };
    explicit OpenVaultController(Context context, QObject* parent = nullptr);
    ~OpenVaultController() override;

    SearchController& search() { return m_search; }
    const SearchController& search() const { return m_search; }

    // Every item of the open vault, and what the gallery pages through.
    const QList<ArchiveItem>& previewItems() const { return m_previewItems; }
    void setPreviewItems(QList<ArchiveItem> items) { m_previewItems = std::move(items); }
    const QList<ArchiveItem>& galleryItems() const { return m_galleryItems; }
    void setGalleryItems(QList<ArchiveItem> items) { m_galleryItems = std::move(items); }

    // The open vault's working files, as the opening and export flows adopt them; each change is
    // signalled.
    void setActiveDecryptedArchive(const std::optional<QString>& path);
    void setActiveExtractionFolder(const std::optional<QString>& path);
    const std::optional<QString>& activeDecryptedArchiveURL() const { return m_activeDecryptedArchiveURL; }
    const std::optional<QString>& activeExtractionURL() const { return m_activeExtractionURL; }
    // The working files that exist now, extraction folder first.
    QStringList existingWorkingFiles() const;
    // Lets go of the working files at once; the general worker takes all their names and hands their overwrite
    // over, as TemporaryStorageController::removeSecurely says.
    void discardWorkingFiles(std::optional<std::chrono::steady_clock::time_point> abandonedUntil = std::nullopt);
    // Removes the working files on this thread as removeSecurely() would: the system sleeps or the process ends
    // next.
    void removeWorkingFilesNow(std::optional<std::chrono::steady_clock::time_point> abandonedUntil = std::nullopt);
    // What reopening the open vault needs, its password included; dropped when the vault closes.
    void setActiveArchiveRecoveryContext(std::optional<VaultAccessContext> context) {
        m_activeArchiveRecoveryContext = std::move(context);
    }
    const std::optional<VaultAccessContext>& activeArchiveRecoveryContext() const {
        return m_activeArchiveRecoveryContext;
    }
    // A copy of where the open vault's items are read from, for one job on a worker.
    OpenVaultItemSource openVaultItemSource() const;

    // The vault closed: its list, search and filter stop, and everything shown of it goes; the staged
    // items are listed again. Its working files are released separately.
    void leaveClosedVault();
    // The vault is closing: no search, index or list computed for it may be published afterwards.
    void stopWorkOnClosingVault() {
        m_search.cancelRunning();
        cancelFilter();
    }
    // The vault closed: what the browser showed of it goes (before its other parts forget it).
    void leavePreviewMode() { setIsPreviewMode(false); }

    // --- Opening a vault (Opening.cpp) ---

    // Opens the request's vault with its password and key file. Runs as the foreground operation and
    // publishes its outcome in this state, the history, the recovery queue and the alert; the
    // returned task may be dropped (tests await it).
    QCoro::Task<> open(OpenVaultRequest request);
    // Reads a file's vault header on the general worker: whether it is encrypted, and its hint.
    QFuture<HeaderSummary> probeVaultHeader(const QString& path);
    // Refuses an expired vault (ArchiveError::expiredArchive; a date equal to now still opens), then asks
    // for the device owner when the vault demands it, saying `request` (a refusal throws SystemError
    // "ArchiveEngine.Biometrics" 3001). Without metadata nothing applies.
    QCoro::Task<> enforceVaultAccessPolicy(std::optional<ArchiveMetadata> metadata, DeviceOwnerRequest request);
    // Whether the open vault's content can be reached: a working archive or folder, or an open vault
    // with its access context.
    bool hasActiveVaultContent() const;

    // What the apply step publishes for an opened vault.
    struct OpenedVault {
        QString url;
        QList<ArchiveItem> items;
        std::optional<ArchiveMetadata> metadata;
        std::optional<QString> decryptedArchiveURL;
        std::optional<QString> extractionURL;
        bool isEncrypted = true;
        bool isHiddenVolume = false;
        QString secureNotes;
        // The vault's own hint: the open vault shows no other (a prompt for another vault keeps its own).
        std::optional<QString> securityHint;
        std::optional<QString> statusMessage;
        std::optional<QString> warningMessage;
        // Written before the content search starts, so that a search decrypting the vault uses this one.
        std::optional<VaultAccessContext> accessContext;
    };
    // Publishes an opened vault in one fixed order, restarts filter, index and search, shows its summary
    // and returns how the opening ends (its history entry and status). Every flow stamped before it
    // drops its late result.
    OperationEnding applyOpenedVault(OpenedVault vault);
    static QList<ArchiveItem> makeArchiveItems(const std::vector<ArchiveEntryManifest>& entries);
    static QList<ArchiveTreeNode> buildArchiveTree(const QList<ArchiveItem>& items);
    std::vector<ArchiveEntryManifest> previewManifestEntries() const;

    // --- The item filter (BrowserFilter.cpp) ---

    // Recomputes the browser's list: at once for fewer than 1,500 source items, otherwise after 80 ms off
    // the GUI thread, published only when no newer refresh or closing came meanwhile.
    void refreshFilteredItems();
    void applyFilteredItems(QList<ArchiveItem> items, quint64 revision);
    // Whether a background refresh is still computing the list (filteredPreviewItems is then the one before).
    bool isFilteringItems() const { return m_filterTask.isRunning(); }
    // The browser moves to a folder of the open vault (none: the top level).
    void showFolder(const std::optional<QString>& path);

    // --- Getting content out: exports, default applications, preview and gallery ---
    // (VaultExport.cpp, ItemExport.cpp, OpenWith.cpp, ItemPreview.cpp.) Every late worker result is
    // adopted only while the vault the flow began with is still open; otherwise its plaintext is removed
    // securely. The returned tasks may be dropped; the recovery queue's replay and tests await them.

    // Writes the open content into a new folder inside `destination`, verifies it against the manifest
    // and reveals it; a failure removes only a folder this call created.
    QCoro::Task<> exportAllContents(QString destination);
    // With read-only mode on, says that exporting is off and answers true: every export road asks this
    // first, a replayed recovery job included, so the mode holds whoever starts the export.
    bool refuseExportWhileReadOnly();
    // The export folder's name for a vault name: trimmed, extension dropped, "Çıkartılan Arşiv" if blank.
    static QString exportFolderName(const QString& vaultName);
    // `candidate` when free, else "name 2" ... "name 10000", else "<UUID>-name" untested.
    static QString uniqueExportFolderURL(const QString& candidate);
    // Writes one file or folder of the open vault into `destination` under a free name and reveals it.
    QCoro::Task<> exportItem(ArchiveItem item, QString destination);
    // Whether the item is already a file (or folder) in the open vault's extraction folder.
    bool isExtractedToTemporaryFolder(const ArchiveItem& item) const;
    // Makes the item a file (0600, no execute bit) in the temporary root; none after a shown failure, or
    // silently once `cancel` is cancelled.
    QCoro::Task<std::optional<QString>> extractItemToTemporaryArea(ArchiveItem item,
                                                                   CancellationToken cancel = CancellationToken());
    // The same copy in two halves, for a caller that is asked for the file synchronously (a drag's data):
    // the worker's job, begun now, and once its future has finished (awaited or waited for) the file
    // adopted as above. Static: the controller may be gone by then, and then only the plaintext goes.
    struct TemporaryCopyJob {
        QFuture<BackgroundPreviewItemResult> making;
        FlowStamp flow;
    };
    TemporaryCopyJob beginTemporaryCopy(const ArchiveItem& item, CancellationToken cancel);
    static std::optional<QString> finishTemporaryCopy(QPointer<OpenVaultController> guard, const TemporaryCopyJob& job);
    // The item's file handed to its default application through the workspace (never a shell).
    QCoro::Task<> openWithDefaultApp(ArchiveItem item);
    // What the gallery pages through when `item` is opened in it.
    void prepareGalleryItems(const ArchiveItem& item);
    // The item's bytes in memory, at most `maxBytes` (checked before any decryption). Throws
    // ArchiveError::invalidArchiveState for a folder, ArchiveError::extractionLimitExceeded past the limit.
    QCoro::Task<QByteArray> previewData(ArchiveItem item, qint64 maxBytes);
    // The context phrase a failure of previewData is worded in (FailureMessages).
    static constexpr const char* previewFailureContext = "öğe önizlenirken";

signals:
    // An opened vault was applied: what was shown for the one before (a comparison, the inactivity
    // lock) goes.
    void vaultOpened();
    // The working files were adopted, replaced or let go.
    void workingFilesChanged();

private:
    friend struct OpenVaultControllerTestPeer;

    // A filter run: its handle and the revision a late result must still match to be published.
    std::pair<TaskHandle, quint64> startFilterTask() { return {m_filterTask.replace(), ++m_filterRevision}; }
    bool isFilterRevisionCurrent(quint64 revision) const { return revision == m_filterRevision; }
    // Closing the vault: no list computed for it may be published afterwards.
    void cancelFilter() {
        m_filterTask.cancel();
        ++m_filterRevision;
    }

    struct ExportRun;
    // A finished whole-vault export is the user's also once its vault is closed (nothing of the vault
    // is shown then).
    void finishExportSuccess(const ExportRun& run, const QString& exported, bool vaultStillOpen);
    // The one ending of a finished export (ExportEndings.cpp): `done`'s history entry and status, and
    // while its vault is open its summary and the export shown in the file manager.
    void finishSucceededExport(const TaskHandle& task, const OperationSummary& done, const QString& status,
                               bool vaultStillOpen);
    struct FailedExport;
    // The one ending of a failed or cancelled export (ExportEndings.cpp): the plaintext it decrypted
    // goes, then its history entry, a recovery job while its vault is open, and its status or alert.
    // Static: the controller may be gone by then (`guard`), and then only the plaintext is removed.
    static QCoro::Task<> finishFailedExport(QPointer<OpenVaultController> guard, FailedExport failed,
                                            std::optional<QString> materialized, std::exception_ptr error);
    // Lets go of the working files and names them, for their remover.
    QStringList releaseWorkingFiles();
    // A fresh decryption or extraction folder a worker made for the open vault, adopted as its working file.
    void adoptWorkingFiles(const std::optional<QString>& extractionRoot, const std::optional<QString>& materialized,
                           bool rebuildIndex);

    Context m_context;
    SearchController m_search;
    QList<ArchiveItem> m_previewItems;
    QList<ArchiveItem> m_galleryItems;
    std::optional<QString> m_activeExtractionURL;
    std::optional<QString> m_activeDecryptedArchiveURL;
    std::optional<VaultAccessContext> m_activeArchiveRecoveryContext;
    TaskSlot m_filterTask;
    quint64 m_filterRevision = 0;
};

}  // namespace nuvra
