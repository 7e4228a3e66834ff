#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "Core/CancellationToken.h"
#include "Core/SerialExecutor.h"
#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "FileService/FileService.h"
#include "FileService/Planning/PreparedArchivePlan.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Models/ArchiveTextIndexEntry.h"
#include "Models/MetadataAuditReport.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Container/LocatedHeader.h"
#include "Vault/Container/OpenedMainKeys.h"
#include "Vault/Packaging/FinishedFileMover.h"
#include "Vault/Packaging/SingleVaultPackagingRequest.h"
#include "Vault/Packaging/VaultWriteStatistics.h"
#include "Vault/Reading/ExportOutput.h"
#include "Vault/Reading/ItemPreview.h"
#include "Vault/Reading/VaultOpener.h"
#include "Vault/SecureBytes.h"
#include "Vault/VaultReadStatistics.h"
#include "Vault/Worker/BackgroundItemExportResult.h"
#include "Vault/Worker/BackgroundPreviewItemResult.h"
#include "Vault/Worker/BackgroundPreviewResult.h"
#include "Vault/Worker/BackgroundSearchResult.h"

namespace nuvra {

class FileHandle;
class TemporaryArtifactRegistry;
class VolumeDecrypting;
struct VaultAccessContext;
struct VolumeSidecars;

// Runs the heavy vault work away from the main thread. Each worker is a serial executor of its own:
// requests to one worker run one at a time in arrival order; separate workers run in parallel. The
// operations themselves are synchronous and are meant to be called inside run(), on the worker's thread.
//
// Threading: a worker's configuration is fixed when it is built, so its jobs read it without a lock.
// The locks, each guarding one thing shared across threads: the executor's queue mutex (SerialExecutor:
// the caller's thread enqueues, the worker's thread takes); the compute pool's queue mutex (ComputePool:
// every worker's deflate blocks go to the one process-wide pool); the temporary root's attachment map
// (TemporaryRootLock: one lock file per root and instance, however many workers use it); the ZIP index cache's mutex
// (never held while reading or parsing). A job itself holds none of them while it works.
class ArchiveBackgroundWorker {
public:
    // Names of the three entries at the root of every volume's ZIP stream.
    static constexpr const char* metadataFileName = VaultSidecarNames::metadataFileName;
    static constexpr const char* manifestFileName = VaultSidecarNames::manifestFileName;
    static constexpr const char* notesFileName = VaultSidecarNames::notesFileName;
    // The largest record box the readers accept.
    static constexpr qint64 maxEncryptedChunkLength = ContainerFormat::maximumRecordBoxLength;

    // What a worker is given once, when it is built.
    struct Configuration {
        QString name;  // the thread's name
        // Installed into the worker's file service; absent: the metadata layer's IsolatedMetadataSanitizer.
        std::shared_ptr<const MetadataSanitizing> metadataSanitizer;
        // The folder into which item previews are extracted when the caller names none.
        std::optional<QString> onDemandExtractionRoot;
        // Where the reading operations decrypt the open vault again when the caller has no decrypted
        // archive; absent: the vault file itself.
        std::shared_ptr<VolumeDecrypting> volumeDecryptor;
        // How a packaging puts its finished vault in place: the application's way unless a crash test
        // stops it at a phase of the move.
        FinishedFileMover::Options finishedFileMoves;
    };

    explicit ArchiveBackgroundWorker(Configuration configuration);
    explicit ArchiveBackgroundWorker(const QString& name = QString());
    ArchiveBackgroundWorker(const ArchiveBackgroundWorker&) = delete;
    ArchiveBackgroundWorker& operator=(const ArchiveBackgroundWorker&) = delete;

    // Queues `fn` behind the requests already sent to this worker; the future always completes with
    // the value or the exception, also when `token` is cancelled (a returned temporary item then still
    // reaches its owner). `fn` sees `token` as the thread's current one.
    template <typename Fn>
    auto run(CancellationToken token, Fn&& fn) {
        return m_executor.run(std::move(token), std::forward<Fn>(fn));
    }

    const FileService& fileService() const noexcept { return m_fileService; }

    // The folder into which item previews are extracted when the caller names none: the configured one
    // at first (tied to no decrypted archive, so a preview never fills or serves it on its own), then
    // the one the last preview filled. Read and replaced only by this worker's own jobs.
    const std::optional<QString>& onDemandExtractionRoot() const noexcept { return m_onDemandExtraction.root; }

    // --- Extraction, item preview and item export (ArchiveBackgroundWorkerReading.cpp) ---
    // `context`, when not null, is the open vault's access context.

    void extractAll(const std::optional<QString>& decryptedArchiveURL, const std::optional<QString>& extractionFolder,
                    const QString& destination, const ArchiveManifest& manifest);
    // The main volume an opening handed its keys over for, extracted straight from the vault with no
    // decrypted copy on disk (VolumeStreamExtraction); none when it must be decrypted the sequential way.
    std::optional<VerifiedArchiveFigures> extractVolume(const QString& vaultPath, const OpenedMainKeys& mainKeys,
                                                        const ArchiveManifest& manifest, const QString& destination,
                                                        ExtractionTimings* timings = nullptr,
                                                        VaultReadStatistics* statistics = nullptr);
    BackgroundPreviewItemResult previewItem(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                            const std::optional<QString>& decryptedArchiveURL,
                                            const VaultAccessContext* context, bool isHiddenVolume);
    BackgroundItemExportResult exportItem(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                          bool reuseExtractedFolders, const std::optional<QString>& decryptedArchiveURL,
                                          const VaultAccessContext* context, bool isHiddenVolume,
                                          const QString& destination,
                                          const ExportOutput::WrittenObserver& written = {});
    static void removeInternalArtifacts(const QString& folder) noexcept;

    // --- Content search and text index (ArchiveBackgroundWorkerReading.cpp) ---

    BackgroundSearchResult search(const QList<ArchiveItem>& items, const QString& query,
                                  const std::optional<QString>& extractionRoot,
                                  const std::optional<QString>& decryptedArchiveURL, const VaultAccessContext* context,
                                  bool isHiddenVolume);
    std::vector<ArchiveTextIndexEntry> buildTextIndex(const QList<ArchiveItem>& candidates,
                                                      const std::optional<QString>& extractionRoot,
                                                      const std::optional<QString>& decryptedArchiveURL);
    // `start` and `length` of the hit in UTF-16 units.
    static QString searchSnippet(const QString& text, qsizetype start, qsizetype length);

    // --- Metadata audit (ArchiveBackgroundWorkerMetadata.cpp) ---

    // The metadata audit of the staged roots (main staging list, then the hidden one) in `mode`, with this
    // worker's metadata sanitizer answering for each file. Throws as MetadataAuditReportBuilder does.
    MetadataAuditReport auditMetadata(const QStringList& roots, MetadataProtectionMode mode) const;
    // Files will soon be audited or packed: the metadata sanitizer's child starts now, beside the caller's
    // own work (MetadataSanitizing::prepareForFiles). Any thread; returns at once.
    void prepareMetadataReading() const { m_fileService.metadataSanitizer().prepareForFiles(); }

    // --- Packaging ---

    // The packaging worker's entry for one vault; returns where the vault was written (beside the
    // destination under a free sibling name when the destination is taken).
    QString packageSingleVault(const SingleVaultPackagingRequest& request, VaultWriteStatistics* statistics = nullptr);
    // Writes one vault: checks every rule of the request, plans, limits, free space, hidden container,
    // outer container, then the move. A refused request costs no key derivation and writes nothing.
    // Nothing appears at the destination before the finished, synced file is moved there, and every
    // temporary item of the call is removed on every exit. Throws ArchiveError, SystemError, TaskCancelled.
    // `statistics`, when given, receives the phase timings and byte counts of a successful write.
    QString writeVault(const SingleVaultPackagingRequest& request, VaultWriteStatistics* statistics = nullptr);
    // The user-chosen locations a packaging call touches, in the order their access is requested: the
    // roots, the hidden roots, the destination's folder, the carrier image and the key file.
    static QStringList packagingGrantLocations(const SingleVaultPackagingRequest& request);

    // Bytes that must be free on the temporary root's and on the destination's volume before a vault of
    // this size is written: 1.2 x main (at least 1 byte counted), 2.4 x hidden, the carrier, and 512 MiB.
    // Negative sizes count as 0; saturates at the largest value instead of overflowing.
    static qint64 requiredFreeSpace(qint64 mainBytes, qint64 hiddenBytes, qint64 extra) noexcept;

    // `path` when nothing is there (a dangling link counts as something), else the first free of
    // "base 2.ext" ... "base 10000.ext" beside it, else "<UUID>-name" untested; the base (the name after the
    // UUID) is shortened by whole characters where the name would not fit the file system's NAME_MAX bytes.
    static QString uniqueSiblingURL(const QString& path);

    // --- Reading (HeaderLocator, VolumeDecryptor, PayloadIntegrityChecker, VolumeSidecarReader, VaultOpener) ---
    // Passwords are UTF-8 bytes; `statistics`, when given, receives the phase timings.

    // The first container header of a file, carrier skipped. Throws invalidFormat and file errors.
    LocatedHeader locateHeader(const QString& vaultPath) const;
    // Encrypted flag and hint before any password is known; (false, none) on any failure.
    HeaderSummary readHeaderInfo(const QString& path) const noexcept;
    // The main or hidden volume's ZIP stream into `outputPath`. On failure the output may hold plaintext:
    // the caller removes it securely.
    CryptoService::ParsedHeader decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                                                  const std::optional<QString>& keyfilePath, const QString& outputPath,
                                                  VaultReadStatistics* statistics = nullptr) const;
    // The main volume once an opening has located its header and derived its keys.
    void decryptMainVolume(const QString& vaultPath, const OpenedMainKeys& mainKeys, const QString& outputPath,
                           VaultReadStatistics* statistics = nullptr) const;
    void decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password, const QString& outputPath,
                             VaultReadStatistics* statistics = nullptr) const;
    // The record reader that both share.
    void decryptPayload(FileHandle& input, QByteArrayView headerData, quint64 payloadOffset, quint64 payloadLength,
                        const CryptoService::ParsedHeader& header, QByteArrayView encryptionKey, QByteArrayView macKey,
                        const QString& outputPath) const;
    // The MAC walk and the catalog; none when the header declares no catalog.
    std::optional<ArchivePreviewCatalog> verifyPayloadMAC(const QString& vaultPath, const LocatedHeader& located,
                                                          const CryptoService::ParsedHeader& header,
                                                          QByteArrayView encryptionKey, QByteArrayView macKey,
                                                          VaultReadStatistics* statistics = nullptr) const;
    // Manifest, metadata and notes of a decrypted ZIP.
    VolumeSidecars decodeSidecars(const QString& archivePath) const;
    // A decrypted ZIP checked against its manifest; the manifest's file count and bytes.
    VerifiedArchiveFigures validateDecryptedArchive(const QString& archivePath) const;
    static void validateManifestLimits(const ArchiveManifest& manifest);
    // Opens a vault for browsing (hidden, catalog or decryption road). Called directly, never queued.
    // `mainKeys`, when given, receives the main header and keys for a decryption that follows.
    BackgroundPreviewResult openVault(const QString& vaultPath, const SecureBytes& password,
                                      const std::optional<QString>& keyfilePath,
                                      VaultReadStatistics* statistics = nullptr,
                                      std::optional<OpenedMainKeys>* mainKeys = nullptr,
                                      VaultOpener::Integrity integrity = VaultOpener::Integrity::now) const;

private:
    QString writeVaultMeasured(const SingleVaultPackagingRequest& request, VaultWriteStatistics& statistics);
    PreparedArchivePlan planVolume(const SingleVaultPackagingRequest& request, bool hidden,
                                   const QString& vaultFileName, TemporaryArtifactRegistry& registry) const;
    // Streams a volume's ZIP into `consume`; returns the catalog's JSON once the readers' bounds are checked.
    QByteArray writeVolumeStream(const PreparedArchivePlan& plan,
                                 const ContainerFileWriter::PieceConsumer& consume) const;

    FileService m_fileService;
    RememberedPreviewFolder m_onDemandExtraction;
    const std::shared_ptr<VolumeDecrypting> m_volumeDecryptor;
    const FinishedFileMover::Options m_finishedFileMoves;
    SerialExecutor m_executor;  // last: its thread stops before the members that jobs use go away
};

}  // namespace nuvra
