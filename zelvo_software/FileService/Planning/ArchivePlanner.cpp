// Planning a volume: the staged items become an ordered list of sources with unique names.

#include "FileService/Planning/ArchivePlanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "FileService/Files/DirectoryListing.h"
#include "FileService/Files/FilePermissions.h"
#include "FileService/Files/ItemNames.h"
#include "FileService/Files/ItemStatus.h"
#include "FileService/Files/SourceReadStamp.h"
#include "FileService/Planning/MetadataSanitizing.h"
#include "FileService/Planning/UnsupportedSourceItem.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/Temporary/TemporaryItemNames.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

ArchiveMetadata placeholderMetadata() {
    ArchiveMetadata metadata;
    metadata.version = 0;
    metadata.createdAt = Date::now();
    metadata.fileCount = 0;
    metadata.originalTotalSize = 0;
    metadata.compression = CompressionLevel::normal;
    return metadata;
}

// Fails as soon as a subtree alone is over the limits, so a huge folder is not walked to its end.
void checkCreationLimits(qint64 fileCount, qint64 totalSize) {
    if (fileCount > ArchiveLimits::maximumFileCount || totalSize > ArchiveLimits::maximumTotalSize) {
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);
    }
}

}  // namespace

namespace {

// The item's status; a missing or unreachable item is named in the failure.
ItemStatus statusAbout(const QString& itemPath) { return ItemStatus::ofNamedItem(itemPath); }

// The archive paths must hold together; a path too deep or too long names the source it comes from.
void validateArchivePaths(const PreparedArchivePlan& plan) {
    QStringList paths;
    paths.reserve(plan.sources.size());
    for (const PlannedArchiveSource& source : plan.sources) paths.append(source.archivePath);
    try {
        ArchivePaths::validateUnique(paths);
    } catch (const ArchiveError& error) {
        if (error.code() != ArchiveError::invalidArchiveEntry) throw;
        for (const PlannedArchiveSource& source : plan.sources) {
            try {
                ArchivePaths::normalized(source.archivePath);
            } catch (const ArchiveError&) {
                if (!source.sourceURL.isEmpty()) throwAboutItem(error, source.sourceURL);
            }
        }
        throw;
    }
}

// The scrub's failure in flight, about the file it could not clean; errors of other kinds as they are.
[[noreturn]] void rethrowScrubFailureAbout(const QString& itemPath) {
    try {
        throw;
    } catch (const ArchiveError& error) {
        throwAboutItem(error, itemPath);
    } catch (const SystemError& error) {
        // A reader that could not start stops every file alike: the message says so, and names none.
        if (error.domain() == QLatin1String(MetadataSanitizing::unstartedReaderDomain)) throw;
        throwAboutItem(error, itemPath);
    }
}

}  // namespace

ItemStatus ArchivePlanner::validateSourceItem(const QString& itemPath) {
    const ItemStatus status = statusAbout(itemPath);
    if (!status.isRegularFile() && !status.isDirectory()) UnsupportedSourceItem::refuse(itemPath);
    // Packing reads every file and lists every folder: refuse now what it would refuse then.
    const int access = status.isDirectory() ? R_OK | X_OK : R_OK;
    if (::faccessat(AT_FDCWD, QFile::encodeName(itemPath).constData(), access, AT_EACCESS) != 0)
        throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("open")), itemPath);
    return status;
}

PreparedArchivePlan ArchivePlanner::collect(const QString& itemPath, const QString& archivePath,
                                            const CollectOptions& options, SidecarLookupCache& cache,
                                            QStringList& temporaryArtifacts) const {
    const bool stripMetadata = options.stripMetadata;
    const bool aggressiveMetadataProtection = options.aggressiveMetadataProtection;
    throwIfCancelled();
    // One look at the item answers the link test, the kind, the size and the dates together.
    const ItemStatus status = validateSourceItem(itemPath);

    PreparedArchivePlan plan;
    plan.metadata = placeholderMetadata();

    if (status.isDirectory()) {
        plan.sources.append(PlannedArchiveSource{archivePath, itemPath, true, 0, status.creationDate(),
                                                 status.modificationDate(), std::nullopt, status.state()});
        QStringList children = DirectoryListing::children(itemPath, true);
        DirectoryListing::sortLocalizedCaseInsensitive(children);
        // Names that archive tools drop are never handed out, so every packed item stays visible.
        QSet<QString> usedNames;
        if (options.reserveDroppedNames) usedNames = {QStringLiteral("__macosx"), QStringLiteral(".ds_store")};
        for (const QString& child : children) {
            throwIfCancelled();
            const QString childPath = itemPath + u'/' + child;
            if (aggressiveMetadataProtection && ItemNames::isMetadataSidecar(childPath, cache)) continue;
            const QString name = ItemNames::unique(child, usedNames);
            PreparedArchivePlan childPlan =
                collect(childPath, archivePath + u'/' + name, options, cache, temporaryArtifacts);
            plan.sources.append(std::move(childPlan.sources));
            plan.fileCount += childPlan.fileCount;
            plan.totalSize += childPlan.totalSize;
            checkCreationLimits(plan.fileCount, plan.totalSize);
        }
        return plan;
    }

    if (aggressiveMetadataProtection && ItemNames::isMetadataSidecar(itemPath, cache)) return plan;

    QString contentPath = itemPath;
    qint64 size = status.size;
    // The file as it was before its audit read it: packing refuses it unless it is still so.
    std::optional<ArchiveFileIdentity> identity = status.state();
    bool keptWithMetadata = false;
    std::optional<QString> auditedDigest;
    if (stripMetadata) {
        const MetadataProtectionMode mode =
            aggressiveMetadataProtection ? MetadataProtectionMode::aggressive : MetadataProtectionMode::standard;
        const QString copyPath =
            TemporaryItemNames::newFilePath(QStringLiteral("metadata-clean"), ItemNames::extension(itemPath));
        const MetadataSanitizing::PackingAudit audit = m_sanitizer.auditForPacking(itemPath, mode);
        auditedDigest = audit.auditedDigest;
        if (audit.carriesMetadata) {
            bool cleaned = false;
            // The scrubber reads the user's file, maybe more than once: one rewritten in place meanwhile would
            // give a copy of two versions, or a failure that is no fault of the file's.
            const SourceReadStamp stamp = SourceReadStamp::ofPath(itemPath);
            const auto requireUnchanged = [&] {
                try {
                    stamp.requireUnchangedAt(itemPath);
                } catch (...) {
                    SecureRemover::removeItem(copyPath);
                    throw;
                }
            };
            try {
                cleaned = m_sanitizer.sanitizeMetadata(itemPath, copyPath, mode);
            } catch (const TaskCancelled&) {
                SecureRemover::removeItem(copyPath);
                throw;
            } catch (...) {
                SecureRemover::removeItem(copyPath);
                requireUnchanged();
                // The maximum mode packs nothing it could not clean, and names the file that stopped it.
                if (aggressiveMetadataProtection) rethrowScrubFailureAbout(itemPath);
                keptWithMetadata = true;
            }
            requireUnchanged();
            if (cleaned) {
                FilePermissions::restrictToOwner(copyPath);
                temporaryArtifacts.append(copyPath);
                contentPath = copyPath;
                // The copy's own size is what gets packed; 0 when it cannot be read, as for any file.
                try {
                    const ItemStatus copyStatus = ItemStatus::of(copyPath);
                    size = copyStatus.isRegularFile() ? copyStatus.size : 0;
                    identity = copyStatus.state();
                } catch (const std::exception&) {
                    size = 0;
                    identity = std::nullopt;
                }
            }
        }
    }
    if (size > ArchiveLimits::maximumFileSize) throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);

    plan.sources.append(PlannedArchiveSource{archivePath, contentPath, false, size, status.creationDate(),
                                             status.modificationDate(), std::nullopt, identity, keptWithMetadata,
                                             contentPath == itemPath ? auditedDigest : std::nullopt});
    plan.fileCount = 1;
    plan.totalSize = size;
    return plan;
}

void ArchivePlanner::validateRequest(const ArchivePlanRequest& request) {
    if (request.roots.isEmpty() && request.hiddenRoots.isEmpty() && request.notes.isEmpty()) {
        throw ArchiveError(ArchiveError::missingSourceFile);
    }
}

PreparedArchivePlan ArchivePlanner::prepare(const ArchivePlanRequest& request, ArchiveVolume volume,
                                            const QString& vaultFileName) const {
    validateRequest(request);
    const bool hidden = volume == ArchiveVolume::hidden;
    const bool hasHiddenPassword = request.hasHiddenVolume;
    const QStringList& roots = hidden ? request.hiddenRoots : request.roots;
    const QString notes = (hidden || !hasHiddenPassword) ? request.notes : QString();

    PreparedArchivePlan plan;
    SidecarLookupCache cache;
    try {
        // The sidecar names, and the names that readers drop, stay free at the root. The notes name is
        // reserved even without notes: a user's file under it would be taken for the notes.
        QSet<QString> usedNames;
        for (const QString& reserved : VaultSidecarNames::all()) usedNames.insert(ItemNames::key(reserved));
        usedNames.insert(QStringLiteral("__macosx"));
        usedNames.insert(QStringLiteral(".ds_store"));

        for (const QString& root : roots) {
            const QString name = ItemNames::unique(ItemNames::lastComponent(root), usedNames);
            CollectOptions options;
            options.stripMetadata = request.stripMetadata;
            options.aggressiveMetadataProtection = request.aggressiveMetadataProtection;
            options.reserveDroppedNames = true;
            PreparedArchivePlan subPlan = collect(root, name, options, cache, plan.temporaryArtifacts);
            plan.sources.append(std::move(subPlan.sources));
            plan.fileCount += subPlan.fileCount;
            plan.totalSize += subPlan.totalSize;
            checkCreationLimits(plan.fileCount, plan.totalSize);
        }

        if (!notes.isEmpty()) {
            // Held in memory only: the notes never reach the disk in clear text.
            const QByteArray bytes = notes.toUtf8();
            const Date now = Date::now();
            // No file on disk, so nothing for the writing to compare against.
            plan.sources.append(PlannedArchiveSource{QString::fromLatin1(VaultSidecarNames::notesFileName), QString(),
                                                     false, qint64(bytes.size()), now, now, bytes, std::nullopt});
        }

        validateArchivePaths(plan);

        if (plan.sources.isEmpty() && (hidden || !hasHiddenPassword)) {
            throw ArchiveError(ArchiveError::missingSourceFile);
        }
        checkCreationLimits(plan.fileCount, plan.totalSize);
    } catch (...) {
        for (const QString& artifact : plan.temporaryArtifacts) SecureRemover::removeItem(artifact);
        throw;
    }

    ArchiveMetadata& metadata = plan.metadata;
    metadata.version = 11;
    metadata.createdAt = Date::now();
    metadata.fileCount = plan.fileCount;
    metadata.originalTotalSize = plan.totalSize;
    metadata.archiveName = hidden ? vaultFileName + QStringLiteral(".hidden") : vaultFileName;
    metadata.comment = (!hidden && !request.hint.isEmpty()) ? std::optional<QString>(request.hint) : std::nullopt;
    metadata.compression = request.compression;
    metadata.isHiddenVolume = hidden || hasHiddenPassword;
    metadata.requiresBiometricUnlock = request.requiresBiometricUnlock;
    metadata.expirationDate = request.expirationDate;
    return plan;
}

}  // namespace nuvra
