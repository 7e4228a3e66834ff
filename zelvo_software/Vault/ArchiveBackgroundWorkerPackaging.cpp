// The packaging entry and the vault writer: plan the volumes, check limits and free space, write the
// hidden container, then the outer container (carrier, placeholder header, records, catalog box, final
// header, MAC) with the hidden container appended, and move the finished file into place.

#include <QFileInfo>
#include <chrono>
#include <limits>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/VaultSidecarNames.h"
#include "Models/ArchiveError.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/ArchiveBackgroundWorker.h"
#include "Vault/ContainerFileWriter.h"
#include "Vault/ContainerKeys.h"
#include "Vault/CryptoService.h"
#include "FileService/FileHandle.h"
#include "Vault/FinishedFileMover.h"
#include "Vault/HiddenContainerWriter.h"
#include "Vault/TemporaryArtifactRegistry.h"

namespace nuvra {

namespace {

constexpr qint64 kChunkSize = ContainerFileWriter::chunkSize;
// Readers refuse a manifest with more entries than this (folders count as entries).
constexpr qsizetype kMaximumManifestEntries = 25'000;

// Runs `fn` and adds its wall-clock time to `bucket`, also when it throws.
template <typename Fn>
decltype(auto) timed(double& bucket, Fn&& fn) {
    using Clock = std::chrono::steady_clock;
    struct Lap {
        double& bucket;
        Clock::time_point start = Clock::now();
        ~Lap() { bucket += std::chrono::duration<double>(Clock::now() - start).count(); }
    } lap{bucket};
    return fn();
}

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

bool carriesNotes(const PreparedArchivePlan& plan) {
    const QString notesName = QString::fromLatin1(ArchiveBackgroundWorker::notesFileName);
    return !plan.sources.isEmpty() && !plan.sources.last().isDirectory && plan.sources.last().archivePath == notesName;
}

// The catalog that writing this plan will produce, with placeholder digests of the right length: every
// other byte of its JSON is known before the stream starts.
ArchivePreviewCatalog predictedCatalog(const PreparedArchivePlan& plan, const QString& notes) {
    const QString notesName = QString::fromLatin1(ArchiveBackgroundWorker::notesFileName);
    const QString placeholderDigest(64, QLatin1Char('0'));
    ArchivePreviewCatalog catalog;
    catalog.metadata = plan.metadata;
    catalog.secureNotes = notes;
    catalog.manifest.entries.reserve(size_t(plan.sources.size()));
    for (const PlannedArchiveSource& source : plan.sources) {
        if (source.archivePath == notesName) continue;
        catalog.manifest.entries.push_back(ArchiveEntryManifest{
            source.archivePath, source.isDirectory, source.isDirectory ? 0 : source.size, source.createdAt,
            source.modifiedAt, source.isDirectory ? QString() : placeholderDigest});
    }
    return catalog;
}

// Refuses a catalog that the vault's own readers would not take back: too many manifest entries, a
// manifest document above the sidecar cap, or a catalog above the catalog box bound. Returns its JSON.
QByteArray readableCatalogJSON(const ArchivePreviewCatalog& catalog) {
    if (qsizetype(catalog.manifest.entries.size()) > kMaximumManifestEntries)
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);
    if (quint64(json::encodeDocument(catalog.manifest).size()) > VaultSidecarNames::maximumSidecarSize)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    QByteArray catalogJSON = json::encodeDocument(catalog);
    if (catalogJSON.size() > CryptoService::maximumCatalogJSONLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    return catalogJSON;
}

}  // namespace

QStringList ArchiveBackgroundWorker::packagingGrantLocations(const SingleVaultPackagingRequest& request) {
    QStringList locations = request.roots;
    locations += request.hiddenRoots;
    locations += QFileInfo(request.destinationURL).path();
    if (request.carrierImageURL) locations += *request.carrierImageURL;
    if (request.keyfileURL) locations += *request.keyfileURL;
    return locations;
}

QString ArchiveBackgroundWorker::packageSingleVault(const SingleVaultPackagingRequest& request,
                                                    VaultWriteStatistics* statistics) {
    // Access to user-chosen locations always starts on Linux (there is no sandbox to ask), so the grants of
    // packagingGrantLocations() need no opening or stopping here.
    return writeVault(request, statistics);
}

PreparedArchivePlan ArchiveBackgroundWorker::planVolume(const SingleVaultPackagingRequest& request, bool hidden,
                                                        const QString& vaultFileName,
                                                        TemporaryArtifactRegistry& registry) const {
    PreparedArchivePlan plan = m_fileService.prepareArchivePlan(
        request, hidden ? FileService::Volume::hidden : FileService::Volume::main, vaultFileName);
    registry.registerItems(plan.temporaryArtifacts);

    // The notes count as one file of their byte count, in the metadata and against the limits.
    if (carriesNotes(plan)) {
        plan.fileCount += 1;
        plan.totalSize += plan.sources.last().size;
        plan.metadata.fileCount = plan.fileCount;
        plan.metadata.originalTotalSize = plan.totalSize;
    }
    if (plan.fileCount > FileService::kMaximumFileCount || plan.totalSize > FileService::kMaximumTotalSize)
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);

    // Refuse now what the readers would refuse after the whole stream was written.
    readableCatalogJSON(predictedCatalog(plan, carriesNotes(plan) ? request.notes : QString()));
    return plan;
}

QByteArray ArchiveBackgroundWorker::writeVolumeStream(const PreparedArchivePlan& plan,
                                                      const ContainerFileWriter::PieceConsumer& consume) const {
    const ArchivePreviewCatalog catalog =
        m_fileService.writeArchive(plan, QString::fromLatin1(metadataFileName), QString::fromLatin1(manifestFileName),
                                   QString::fromLatin1(notesFileName), kChunkSize, consume);
    return readableCatalogJSON(catalog);
}

QString ArchiveBackgroundWorker::writeVault(const SingleVaultPackagingRequest& request,
                                            VaultWriteStatistics* statistics) {
    VaultWriteStatistics stats;
    const QString placed = timed(stats.totalSeconds, [&] { return writeVaultMeasured(request, stats); });
    stats.outputBytes = FileService::fileSize(placed);
    if (statistics) *statistics = stats;
    return placed;
}

QString ArchiveBackgroundWorker::writeVaultMeasured(const SingleVaultPackagingRequest& request,
                                                    VaultWriteStatistics& stats) {
    // Phase 1: start.
    throwIfCancelled();
    if (request.roots.isEmpty() && request.hiddenRoots.isEmpty() && request.notes.isEmpty())
        throw ArchiveError(ArchiveError::missingSourceFile);
    const bool hasHiddenVolume = !request.hiddenPassword.isEmpty();
    // Opening tries the descriptor with the main password first: equal passwords would hide the main volume.
    if (hasHiddenVolume && request.hiddenPassword == request.password)
        throw ArchiveError(ArchiveError::invalidPasswordConfiguration);
    TemporaryArtifactRegistry registry(m_fileService);
    const QString finalPath = uniqueSiblingURL(request.destinationURL);
    const QString vaultFileName = QFileInfo(finalPath).fileName();
    const Argon2idParameters parameters = request.argon2idParameters;

    // Phase 2: plans.
    std::optional<PreparedArchivePlan> hiddenPlan;
    const PreparedArchivePlan mainPlan = timed(stats.planningSeconds, [&] {
        PreparedArchivePlan plan = planVolume(request, false, vaultFileName, registry);
        if (hasHiddenVolume) hiddenPlan = planVolume(request, true, vaultFileName, registry);
        return plan;
    });
    stats.inputBytes = mainPlan.totalSize + (hiddenPlan ? hiddenPlan->totalSize : 0);
    stats.fileCount = mainPlan.fileCount + (hiddenPlan ? hiddenPlan->fileCount : 0);

    // Phase 3: free space, before any key is derived or any byte written.
    const qint64 carrierBytes = request.carrierImageURL ? FileService::fileSize(*request.carrierImageURL) : 0;
    const qint64 required = requiredFreeSpace(mainPlan.totalSize, hiddenPlan ? hiddenPlan->totalSize : 0, carrierBytes);
    if (!FileService::ensureFreeSpace(required, FileService::temporaryRoot()) ||
        !FileService::ensureFreeSpace(required, finalPath))
        throw ArchiveError(ArchiveError::insufficientDiskSpace);
    throwIfCancelled();

    // Phase 4: the hidden container, complete in its own file.
    QString hiddenContainerPath;
    quint64 hiddenLength = 0;
    if (hiddenPlan) {
        const QByteArray hiddenSalt = CryptoService::randomBytes(CryptoService::saltLength);
        const ContainerKeys hiddenKeys = timed(stats.keyDerivationSeconds, [&] {
            return CryptoService::deriveContainerKeys(request.hiddenPassword, std::nullopt,
                                                      CryptoService::formatVersion, hiddenSalt, parameters);
        });
        hiddenContainerPath =
            FileService::temporaryFileURL(QStringLiteral("hidden-container"), QStringLiteral("hidden.partial"));
        registry.registerItem(hiddenContainerPath);
        hiddenLength = timed(stats.hiddenContainerSeconds, [&] {
                           return HiddenContainerWriter::write(
                               hiddenContainerPath, request.compression, hiddenSalt, hiddenKeys, parameters,
                               [&](const ContainerFileWriter::PieceConsumer& consume) {
                                   return writeVolumeStream(*hiddenPlan, consume);
                               },
                               kChunkSize);
                       }).containerLength;
    }

    // Phase 5: the outer container.
    const QString outputPath =
        FileService::temporaryFileURL(QStringLiteral("worker-output"), QStringLiteral("partial"));
    registry.registerItem(outputPath);
    FileHandle output;
    try {
        output = FileHandle::createForWriting(outputPath);
    } catch (const SystemError&) {
        throw SystemError(QStringLiteral("ArchiveBackgroundWorker.Package"), 1,
                          localized("Geçici çıktı dosyası oluşturulamadı."));
    }
    FileService::restrictPermissions(outputPath);
    ContainerFileWriter writer(output, outputPath);

    if (request.password.isEmpty() && !request.keyfileURL && !hasHiddenVolume)
        throw ArchiveError(ArchiveError::passwordRequired);
    const QByteArray salt = CryptoService::randomBytes(CryptoService::saltLength);
    const ContainerKeys keys = timed(stats.keyDerivationSeconds, [&] {
        return CryptoService::deriveContainerKeys(request.password, request.keyfileURL, CryptoService::formatVersion,
                                                  salt, parameters);
    });

    const quint64 carrierLength =
        request.carrierImageURL ? FileService::copy(*request.carrierImageURL, output, kChunkSize) : 0;
    throwIfCancelled();

    CryptoService::HeaderFields fields;
    fields.isEncrypted = true;
    fields.compression = request.compression;
    fields.salt = salt;
    fields.hint = nonEmpty(request.hint);
    fields.hiddenPassword = request.hiddenPassword;
    fields.hiddenLength = hiddenLength;
    fields.parameters = parameters;
    // With a hidden volume, sealing the descriptor derives the hidden password's key under the outer salt.
    const QByteArray placeholder = timed(stats.keyDerivationSeconds, [&] { return CryptoService::makeHeader(fields); });
    writer.write(placeholder);

    QByteArray catalogJSON;
    const quint64 payloadLength = timed(stats.packingSeconds, [&] {
        return writer.writeEncryptedPayload(keys.encryptionKey.view(),
                                            [&](const ContainerFileWriter::PieceConsumer& consume) {
                                                catalogJSON = writeVolumeStream(mainPlan, consume);
                                            });
    });
    const QByteArray catalogBox = ContainerFileWriter::encryptPreviewCatalog(catalogJSON, keys.encryptionKey.view());
    if (quint64(catalogBox.size()) > std::numeric_limits<quint32>::max())
        throw ArchiveError(ArchiveError::invalidArchiveState);

    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = quint32(catalogBox.size());
    fields.hiddenOffset = hiddenLength != 0 ? carrierLength + quint64(placeholder.size()) + payloadLength +
                                                  quint64(catalogBox.size()) + CryptoService::macLength
                                            : 0;
    const QByteArray finalHeader = timed(stats.keyDerivationSeconds, [&] { return CryptoService::makeHeader(fields); });
    writer.replaceHeader(carrierLength, placeholder, finalHeader);
    writer.write(catalogBox);
    timed(stats.macSeconds, [&] {
        writer.appendMAC(carrierLength, quint64(finalHeader.size()) + payloadLength + quint64(catalogBox.size()),
                         keys.macKey.view(), kChunkSize);
    });

    return timed(stats.finishingSeconds, [&] {
        if (hiddenLength != 0 && FileService::copy(hiddenContainerPath, output, kChunkSize) != hiddenLength)
            throw ArchiveError(ArchiveError::invalidArchiveState);
        output.synchronize();
        output.closeIgnoringErrors();
        throwIfCancelled();

        // Never over an existing item: a name taken since the start moves the vault to the next free sibling.
        const QString placed = FinishedFileMover::move(
            outputPath, finalPath, [&](const QString&) -> QString { return uniqueSiblingURL(request.destinationURL); });
        registry.unregister(outputPath);
        FileService::restrictPermissions(placed);
        return placed;
    });
}

}  // namespace nuvra
