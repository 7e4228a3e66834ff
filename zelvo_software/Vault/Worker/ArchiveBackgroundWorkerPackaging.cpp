// The packaging entry and the vault writer: check the request, plan the volumes, check limits and
// free space, derive each key once, write the hidden container, then the outer container (carrier,
// placeholder header, records, catalog box, final header, MAC) with the hidden container appended,
// and move the finished file into place.

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "Models/ArchiveError.h"
#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Container/CatalogBounds.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/Packaging/FinishedFileMover.h"
#include "Vault/Container/HeaderCodec.h"
#include "Vault/Container/HiddenContainerWriter.h"
#include "Vault/Crypto/KeyDerivation.h"
#include "Vault/Crypto/KeyDerivationExecutor.h"
#include "Vault/Packaging/PackagingRequestChecks.h"
#include "Vault/PhaseTimer.h"
#include "Vault/Crypto/SecureRandom.h"
#include "Vault/Packaging/TemporaryArtifactRegistry.h"

namespace nuvra {

namespace {

constexpr qint64 kChunkSize = ContainerFileWriter::chunkSize;

// The salts and the password materials are made at once (a key file's failure comes before any byte is
// written); the Argon2id derivations run on the key-derivation executor while the sources are read and
// compressed, since the first sealed record is the first to need a key. A hidden volume's three keys are
// independent and derive side by side. Each job's last copy waits for its thread, so no derivation
// outlives the pack.
class PackKeyDerivation {
    double m_seconds[3] = {0, 0, 0};  // each derivation's own, before the jobs that write them

public:
    QByteArray salt;        // the outer container's
    QByteArray hiddenSalt;  // the hidden container's own; empty without a hidden volume
    // The outer container's, from the password and the key file.
    KeyDerivationExecutor::Job<ContainerKeys> keys;
    // The hidden container's, from the hidden password alone; none without a hidden volume.
    KeyDerivationExecutor::Job<ContainerKeys> hiddenKeys;
    // The hidden password's under the outer salt; none without a hidden volume.
    KeyDerivationExecutor::Job<SecureBytes> descriptorKey;

    explicit PackKeyDerivation(const SingleVaultPackagingRequest& request) {
        const Argon2idParameters parameters = request.argon2idParameters;
        const quint64 cost = quint64(parameters.memoryKiB) * 1024;
        KeyDerivationExecutor& executor = KeyDerivationExecutor::shared();
        salt = SecureRandom::bytes(ContainerFormat::saltLength);
        keys = executor.submit(cost, [this, parameters, salt = salt,
                                      material = KeyDerivation::passwordMaterial(
                                          request.password, request.keyfileURL, ContainerFormat::formatVersion)] {
            return timed(m_seconds[0], [&] { return KeyDerivation::deriveContainerKeys(material, salt, parameters); });
        });
        if (request.hiddenPassword.isEmpty()) return;
        hiddenSalt = SecureRandom::bytes(ContainerFormat::saltLength);
        hiddenKeys = executor.submit(cost, [this, parameters, hiddenSalt = hiddenSalt,
                                            material = KeyDerivation::passwordMaterial(
                                                request.hiddenPassword, std::nullopt, ContainerFormat::formatVersion)] {
            return timed(m_seconds[1],
                         [&] { return KeyDerivation::deriveContainerKeys(material, hiddenSalt, parameters); });
        });
        descriptorKey = executor.submit(
            cost, [this, parameters, salt = salt, password = SecureBytes::copyOf(request.hiddenPassword.view())] {
                return timed(m_seconds[2], [&] { return KeyDerivation::descriptorKey(password, salt, parameters); });
            });
    }
    PackKeyDerivation(const PackKeyDerivation&) = delete;
    PackKeyDerivation& operator=(const PackKeyDerivation&) = delete;

    // The longest derivation's time, once every key is there: they ran side by side.
    double seconds() const {
        keys.get();
        if (hiddenKeys.valid()) {
            hiddenKeys.get();
            descriptorKey.get();
        }
        return std::max({m_seconds[0], m_seconds[1], m_seconds[2]});
    }
};

// A cancelled packing takes the names of its temporary items where the cancel is seen: before a key derivation
// still running is waited for, so the partial vault loses its name at once whatever the phase.
class AbandonWhenCancelled {
public:
    explicit AbandonWhenCancelled(TemporaryArtifactRegistry& registry) : m_registry(registry) {}
    ~AbandonWhenCancelled() {
        if (std::uncaught_exceptions() > m_uncaught) abandonIfCancelled(m_registry);
    }
    AbandonWhenCancelled(const AbandonWhenCancelled&) = delete;
    AbandonWhenCancelled& operator=(const AbandonWhenCancelled&) = delete;

    static void abandonIfCancelled(TemporaryArtifactRegistry& registry) noexcept {
        if (CancellationToken::current().isCancelled()) registry.cleanup();
    }

private:
    TemporaryArtifactRegistry& m_registry;
    const int m_uncaught = std::uncaught_exceptions();
};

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
        request.planRequest(), hidden ? FileService::Volume::hidden : FileService::Volume::main, vaultFileName);
    registry.registerItems(plan.temporaryArtifacts);

    // The notes count as one file of their byte count, in the metadata and against the limits.
    if (CatalogBounds::carriesNotes(plan)) {
        plan.fileCount += 1;
        plan.totalSize += plan.sources.last().size;
        plan.metadata.fileCount = plan.fileCount;
        plan.metadata.originalTotalSize = plan.totalSize;
    }
    if (plan.fileCount > FileService::kMaximumFileCount || plan.totalSize > FileService::kMaximumTotalSize)
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);

    // Refuse now what the readers would refuse after the whole stream was written.
    CatalogBounds::readableJSON(
        CatalogBounds::predicted(plan, CatalogBounds::carriesNotes(plan) ? request.notes : QString()));
    PackagingRequestChecks::checkSourcesReadable(plan);
    return plan;
}

QByteArray ArchiveBackgroundWorker::writeVolumeStream(const PreparedArchivePlan& plan,
                                                      const ContainerFileWriter::PieceConsumer& consume) const {
    const ArchivePreviewCatalog catalog =
        m_fileService.writeArchive(plan, QString::fromLatin1(metadataFileName), QString::fromLatin1(manifestFileName),
                                   QString::fromLatin1(notesFileName), kChunkSize, consume);
    return CatalogBounds::readableJSON(catalog);
}

QString ArchiveBackgroundWorker::writeVault(const SingleVaultPackagingRequest& request,
                                            VaultWriteStatistics* statistics) {
    VaultWriteStatistics stats;
    // What failed to start before this write is not its news.
    m_fileService.metadataSanitizer().takeUnstartedReader();
    m_fileService.metadataSanitizer().takeUnfencedReading();
    const QString placed = timed(stats.totalSeconds, [&] { return writeVaultMeasured(request, stats); });
    stats.outputBytes = FileService::fileSize(placed);
    stats.unstartedReader = m_fileService.metadataSanitizer().takeUnstartedReader();
    stats.readUnfenced = m_fileService.metadataSanitizer().takeUnfencedReading();
    if (statistics) *statistics = stats;
    return placed;
}

QString ArchiveBackgroundWorker::writeVaultMeasured(const SingleVaultPackagingRequest& request,
                                                    VaultWriteStatistics& stats) {
    // Phase 1: every rule of the request, before any work.
    throwIfCancelled();
    const QString finalPath = uniqueSiblingURL(request.destinationURL);
    PackagingRequestChecks::checkRequest(request, finalPath);
    const bool hasHiddenVolume = !request.hiddenPassword.isEmpty();
    // What a cancel abandons is overwritten once the writing threads have let go of it, all of it together.
    AbandonedFiles abandoned;
    const AbandonedFiles::Gathering gathering(abandoned);
    TemporaryArtifactRegistry registry(m_fileService);
    const QString vaultFileName = QFileInfo(finalPath).fileName();

    // Phase 2: plans.
    std::optional<PreparedArchivePlan> hiddenPlan;
    const PreparedArchivePlan mainPlan = timed(stats.planningSeconds, [&] {
        PreparedArchivePlan plan = planVolume(request, false, vaultFileName, registry);
        if (hasHiddenVolume) hiddenPlan = planVolume(request, true, vaultFileName, registry);
        return plan;
    });
    stats.inputBytes = mainPlan.totalSize + (hiddenPlan ? hiddenPlan->totalSize : 0);
    stats.fileBytes = stats.inputBytes;
    stats.fileCount = mainPlan.fileCount + (hiddenPlan ? hiddenPlan->fileCount : 0);
    stats.heldFileCount = stats.fileCount;
    for (const PreparedArchivePlan* plan : {&mainPlan, hiddenPlan ? &std::as_const(*hiddenPlan) : nullptr}) {
        if (!plan || !CatalogBounds::carriesNotes(*plan)) continue;
        stats.fileBytes -= plan->sources.last().size;
        stats.heldFileCount -= 1;
    }
    for (const PreparedArchivePlan* plan : {&mainPlan, hiddenPlan ? &std::as_const(*hiddenPlan) : nullptr}) {
        if (!plan) continue;
        for (const PlannedArchiveSource& source : plan->sources)
            if (source.keptWithMetadata) stats.keptWithMetadata.append(source.archivePath);
    }

    // Phase 3: free space, before any key is derived or any byte written.
    const qint64 carrierBytes = request.carrierImageURL ? FileService::fileSize(*request.carrierImageURL) : 0;
    const qint64 required = requiredFreeSpace(mainPlan.totalSize, hiddenPlan ? hiddenPlan->totalSize : 0, carrierBytes);
    // The working files and the vault may lie on different disks: the failure names the one that is short.
    const QString temporaryRoot = FileService::temporaryRoot();
    if (!FileService::ensureFreeSpace(required, temporaryRoot))
        throwAboutItem(ArchiveError(ArchiveError::insufficientDiskSpace), temporaryRoot);
    if (!FileService::ensureFreeSpace(required, finalPath))
        throwAboutItem(ArchiveError(ArchiveError::insufficientDiskSpace), QFileInfo(finalPath).path());
    throwIfCancelled();

    // Phase 4: the keys, each derived once, overlapping the writing of the outer stream.
    const PackKeyDerivation derivation(request);
    const AbandonWhenCancelled abandonBeforeWaitingForKeys(registry);
    const Argon2idParameters& parameters = request.argon2idParameters;
    throwIfCancelled();

    // Phase 5: the hidden container, complete in its own file.
    QString hiddenContainerPath;
    quint64 hiddenLength = 0;
    if (hiddenPlan) {
        hiddenContainerPath =
            FileService::temporaryFileURL(QStringLiteral("hidden-container"), QStringLiteral("hidden.partial"));
        registry.registerItem(hiddenContainerPath);
        hiddenLength = timed(stats.hiddenContainerSeconds, [&] {
                           return HiddenContainerWriter::write(
                               hiddenContainerPath, request.compression, derivation.hiddenSalt,
                               [&]() -> const ContainerKeys& { return derivation.hiddenKeys.get(); }, parameters,
                               [&](const ContainerFileWriter::PieceConsumer& consume) {
                                   return writeVolumeStream(*hiddenPlan, consume);
                               },
                               kChunkSize);
                       }).containerLength;
    }

    // Phase 6: the outer container.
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
    if (request.carrierImageURL) FileService::copy(*request.carrierImageURL, output, kChunkSize);
    throwIfCancelled();
    ContainerFileWriter writer(output, outputPath);  // after the carrier: the container starts here

    HeaderCodec::Fields fields;
    fields.isEncrypted = true;
    fields.compression = request.compression;
    fields.salt = derivation.salt;
    fields.hint = request.hint.isEmpty() ? std::nullopt : std::optional<QString>(request.hint);
    // Only a hidden volume's descriptor needs a derived key in the placeholder; its container waited for it.
    if (hasHiddenVolume) fields.hiddenDescriptorKey = derivation.descriptorKey.get().view();
    fields.hiddenLength = hiddenLength;
    fields.parameters = parameters;
    writer.writeHeader(HeaderCodec::make(fields));

    QByteArray catalogJSON;
    const quint64 payloadLength = timed(stats.packingSeconds, [&] {
        const KeyDerivationExecutor::Job<ContainerKeys> keys = derivation.keys;  // a copy for the sealing thread
        return writer.writeEncryptedPayload([keys] { return keys.get().encryptionKey.view(); },
                                            [&](const ContainerFileWriter::PieceConsumer& consume) {
                                                catalogJSON = writeVolumeStream(mainPlan, consume);
                                            },
                                            // Before the sealing thread is let go of: it may still wait for its key.
                                            [&] { AbandonWhenCancelled::abandonIfCancelled(registry); });
    });
    const ContainerKeys& keys = derivation.keys.get();
    stats.keyDerivationSeconds += derivation.seconds();
    const QByteArray catalogBox = ContainerFileWriter::encryptPreviewCatalog(catalogJSON, keys.encryptionKey.view());
    if (quint64(catalogBox.size()) > std::numeric_limits<quint32>::max())
        throw ArchiveError(ArchiveError::invalidArchiveState);

    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = quint32(catalogBox.size());
    // The hidden container follows the outer trailer.
    fields.hiddenOffset =
        hiddenLength != 0 ? writer.position() + quint64(catalogBox.size()) + ContainerFormat::macLength : 0;
    writer.replaceHeader(HeaderCodec::make(fields));
    writer.write(catalogBox);
    timed(stats.macSeconds, [&] { writer.appendMAC(keys.macKey.view(), kChunkSize); });

    return timed(stats.finishingSeconds, [&] {
        if (hiddenLength != 0 && FileService::copy(hiddenContainerPath, output, kChunkSize) != hiddenLength)
            throw ArchiveError(ArchiveError::invalidArchiveState);
        timed(stats.syncSeconds, [&] { output.synchronize(); });
        output.closeIgnoringErrors();
        throwIfCancelled();

        // Never over an existing item: a name taken since the start moves the vault to the next free sibling.
        const QString placed = FinishedFileMover::move(
            outputPath, finalPath, [&](const QString&) -> QString { return uniqueSiblingURL(request.destinationURL); },
            m_finishedFileMoves);
        registry.unregister(outputPath);
        FileService::restrictPermissions(placed);
        return placed;
    });
}

}  // namespace nuvra
