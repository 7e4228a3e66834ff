// Planning a volume: the staged items become an ordered list of sources with unique names.

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "FileService/DirectoryListing.h"
#include "FileService/FileService.h"
#include "FileService/ItemStatus.h"
#include "FileService/PassThroughMetadataSanitizer.h"
#include "FileService/VaultSidecarNames.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Written in lower case, because extensions are lower-cased before the lookup in either set.
const QSet<QString> kSidecarExtensions{QStringLiteral("xmp"), QStringLiteral("aae"), QStringLiteral("thm")};
const QSet<QString> kMediaExtensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("heic"), QStringLiteral("tiff"), QStringLiteral("mov"),
                                     QStringLiteral("mp4"),  QStringLiteral("m4v")};

// The form in which names are compared, never the one that is stored. "É" as one character and as
// E plus accent give the same key, as do "A.txt" and "a.txt". Names placed in a usedNames set
// directly must already have this form.
QString nameKey(const QString& name) { return name.normalized(QString::NormalizationForm_C).toLower(); }

// Cleaning first removes a closing slash, so "/a/b/" gives "b" and not an empty name.
QString lastComponent(const QString& path) { return QFileInfo(QDir::cleanPath(path)).fileName(); }

// The text after the last full stop when it makes a usable extension; none for ".profile" or "a.".
struct NameParts {
    QString stem;
    QString extension;
};
NameParts splitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers a name without a full stop, where the position is -1, as well as one at the very
    // start or end. "a.tar.gz" passes and is split into "a.tar" and "gz".
    if (dot <= 0 || dot == name.size() - 1) return {name, {}};
    const QString extension = name.mid(dot + 1);
    for (const QChar c : extension) {
        if (c.isSpace()) return {name, {}};
    }
    return {name.left(dot), extension};
}

QString pathExtension(const QString& path) { return splitExtension(lastComponent(path)).extension; }

// Filler for plans under construction. prepareArchivePlan sets the real values on the finished
// plan, and the metadata of the partial plans is dropped when they are merged.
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
    // A plan exactly at a limit still passes.
    if (fileCount > FileService::kMaximumFileCount || totalSize > FileService::kMaximumTotalSize) {
        throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);
    }
}

}  // namespace

void FileService::setMetadataSanitizer(std::shared_ptr<const MetadataSanitizing> sanitizer) {
    m_metadataSanitizer = std::move(sanitizer);
}

// Falls back to the pass-through sanitizer while none is set, so callers never have to test for
// null.
const MetadataSanitizing& FileService::metadataSanitizer() const {
    static const PassThroughMetadataSanitizer passThrough;
    return m_metadataSanitizer ? *m_metadataSanitizer : passThrough;
}

// Returns a name free among usedNames and records its key there, so siblings must share one set.
// With "a.txt" taken, the next is "a (2).txt", then "a (3).txt"; the number goes before the
// extension. Separators are replaced first, which can make two different names equal: "a:b" and
// "a_b" both become "a_b".
QString FileService::uniqueItemName(const QString& name, QSet<QString>& usedNames) {
    QString base = name;
    // A backslash is an ordinary character on Linux but a separator to every archive reader.
    base.replace(u'/', u'_').replace(u':', u'_').replace(u'\\', u'_');
    base = base.trimmed();
    // Reached for a name made only of white space, which trimming leaves empty.
    if (base.isEmpty()) base = QStringLiteral("Öğe");

    if (!usedNames.contains(nameKey(base))) {
        usedNames.insert(nameKey(base));
        return base;
    }
    const NameParts parts = splitExtension(base);
    for (qint64 n = 2; n <= kMaximumNumberedVariant; ++n) {
        QString candidate = parts.stem + QStringLiteral(" (%1)").arg(n);
        if (!parts.extension.isEmpty()) candidate += u'.' + parts.extension;
        const QString key = nameKey(candidate);
        if (!usedNames.contains(key)) {
            usedNames.insert(key);
            return candidate;
        }
    }
    // Once every numbered form is taken, a random UUID in front sets the name apart.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'_' + base;
}

void FileService::validateSourceItem(const QString& itemPath) {
    const ItemStatus status = ItemStatus::of(itemPath);
    if (!status.isRegularFile() && !status.isDirectory()) {
        throw ArchiveError(ArchiveError::invalidArchiveState);
    }
}

// True only for a sidecar extension with a media file of the same stem in the same folder.
// "IMG_1.xmp" beside "IMG_1.jpg" is one; without a matching media file it is treated as an
// ordinary file. Stems are compared with case, extensions without.
bool FileService::metadataSidecarFiles(const QString& filePath, SidecarLookupCache& cache) {
    // An absolute, cleaned path as the key lets different spellings of one file share a decision.
    const QString key = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (const auto found = cache.decisions.constFind(key); found != cache.decisions.constEnd()) return *found;

    const QString fileName = lastComponent(key);
    const NameParts parts = splitExtension(fileName);
    if (!kSidecarExtensions.contains(parts.extension.toLower())) {
        cache.decisions.insert(key, false);
        return false;
    }
    const QString folder = QFileInfo(key).path();
    // The folder is listed once and its media stems are kept, so a hundred sidecars in one folder
    // cost one listing.
    auto names = cache.mediaBaseNames.constFind(folder);
    if (names == cache.mediaBaseNames.constEnd()) {
        QSet<QString> baseNames;
        try {
            for (const QString& child : DirectoryListing::visibleChildren(folder)) {
                if (child == fileName) continue;
                const NameParts childParts = splitExtension(child);
                if (kMediaExtensions.contains(childParts.extension.toLower())) baseNames.insert(childParts.stem);
            }
        } catch (const std::exception&) {
            // The empty set is remembered, so an unreadable folder is not listed again. Its files
            // then count as no sidecars, which means they are packed and not left out.
            cache.mediaBaseNames.insert(folder, {});
            cache.decisions.insert(key, false);
            return false;
        }
        names = cache.mediaBaseNames.insert(folder, baseNames);
    }
    const bool isSidecar = names->contains(parts.stem);
    cache.decisions.insert(key, isSidecar);
    return isSidecar;
}

PreparedArchivePlan FileService::collectSources(const QString& itemPath, const QString& archivePath, bool stripMetadata,
                                                bool aggressiveMetadataProtection, SidecarLookupCache& cache,
                                                QStringList& temporaryArtifacts) const {
    CollectOptions options;
    options.stripMetadata = stripMetadata;
    options.aggressiveMetadataProtection = aggressiveMetadataProtection;
    options.reserveDroppedNames = true;
    return collect(itemPath, archivePath, options, cache, temporaryArtifacts);
}

// Calls itself for each child and merges the partial plans. The list temporaryArtifacts is passed
// down by reference instead of being returned, so the caller still knows every copy made when an
// exception cuts the work short.
PreparedArchivePlan FileService::collect(const QString& itemPath, const QString& archivePath,
                                         const CollectOptions& options, SidecarLookupCache& cache,
                                         QStringList& temporaryArtifacts) const {
    const bool stripMetadata = options.stripMetadata;
    const bool aggressiveMetadataProtection = options.aggressiveMetadataProtection;
    throwIfCancelled();
    // One look at the item answers the link test, the kind, the size and the dates together.
    const ItemStatus status = ItemStatus::of(itemPath);
    if (!status.isRegularFile() && !status.isDirectory())
        throwAboutItem(ArchiveError(ArchiveError::invalidArchiveState), itemPath);

    PreparedArchivePlan plan;
    plan.metadata = placeholderMetadata();

    if (status.isDirectory()) {
        // The folder comes before its content in the list. It has size 0 and is not added to
        // fileCount, which counts files alone.
        plan.sources.append(PlannedArchiveSource{archivePath, itemPath, true, 0, status.creationDate(),
                                                 status.modificationDate(), std::nullopt});
        QStringList children = DirectoryListing::children(itemPath, options.includeHidden);
        // Sorted before names are handed out, because the order decides which of two clashing
        // children keeps its name and which gets the number.
        DirectoryListing::sortLocalizedCaseInsensitive(children);
        // Names that archive tools drop are never handed out, so every packed item stays visible.
        QSet<QString> usedNames;
        // Both literals are already in the form nameKey produces. A child called "__MACOSX" is
        // therefore packed as "__MACOSX (2)".
        if (options.reserveDroppedNames) usedNames = {QStringLiteral("__macosx"), QStringLiteral(".ds_store")};
        for (const QString& child : children) {
            throwIfCancelled();
            const QString childPath = itemPath + u'/' + child;
            // Tested before uniqueItemName, so a file that is left out does not use up a name.
            if (aggressiveMetadataProtection && metadataSidecarFiles(childPath, cache)) continue;
            const QString name = uniqueItemName(child, usedNames);
            PreparedArchivePlan childPlan =
                collect(childPath, archivePath + u'/' + name, options, cache, temporaryArtifacts);
            plan.sources.append(std::move(childPlan.sources));
            plan.fileCount += childPlan.fileCount;
            plan.totalSize += childPlan.totalSize;
            // Checked after each child and at each level, so the first subtree that goes over the
            // limit ends the whole collection.
            checkCreationLimits(plan.fileCount, plan.totalSize);
        }
        return plan;
    }

    // Needed for a file given directly as a root, which no folder loop has tested. The plan
    // returned has no sources, and the caller merges it as nothing.
    if (aggressiveMetadataProtection && metadataSidecarFiles(itemPath, cache)) return plan;

    QString contentPath = itemPath;
    qint64 size = status.size;
    if (stripMetadata) {
        const MetadataProtectionMode mode =
            aggressiveMetadataProtection ? MetadataProtectionMode::aggressive : MetadataProtectionMode::standard;
        const QString copyPath = temporaryFileURL(QStringLiteral("metadata-clean"), pathExtension(itemPath));
        // The audit decides whether a copy is attempted at all; without one the original is
        // packed.
        if (metadataSanitizer().auditEntry(itemPath, archivePath, mode)) {
            bool cleaned = false;
            try {
                cleaned = metadataSanitizer().sanitizeMetadata(itemPath, copyPath, mode);
            } catch (...) {
                // Whatever was written of the copy is removed in either mode. Aggressive
                // protection then passes the error on, while standard mode leaves cleaned false
                // and goes on with the original.
                securelyRemoveItem(copyPath);
                if (aggressiveMetadataProtection) throw;
            }
            if (cleaned) {
                restrictPermissions(copyPath);
                // Recorded as soon as the copy is going to be used. prepareArchivePlan removes the
                // listed copies if planning fails, and otherwise returns them with the plan, whose
                // sources still point to them.
                temporaryArtifacts.append(copyPath);
                contentPath = copyPath;
                // The copy's own size is what gets packed; 0 when it cannot be read, as for any file.
                try {
                    const ItemStatus copyStatus = ItemStatus::of(copyPath);
                    size = copyStatus.isRegularFile() ? copyStatus.size : 0;
                } catch (const std::exception&) {
                    size = 0;
                }
            }
        }
    }
    // Compared with the size of what will be packed, so for a cleaned copy it is the copy that
    // counts.
    if (size > kMaximumFileSize) throw ArchiveError(ArchiveError::archiveCreationLimitExceeded);

    // The dates come from the original item even when the content is a cleaned copy, whose own
    // dates would show the time of cleaning.
    plan.sources.append(PlannedArchiveSource{archivePath, contentPath, false, size, status.creationDate(),
                                             status.modificationDate(), std::nullopt});
    plan.fileCount = 1;
    plan.totalSize = size;
    return plan;
}

// Looks at both volumes together: hidden roots or notes alone are enough. Whether a single volume
// may be empty is decided in prepareArchivePlan.
void FileService::validatePackagingRequest(const ArchivePlanRequest& request) {
    if (request.roots.isEmpty() && request.hiddenRoots.isEmpty() && request.notes.isEmpty()) {
        throw ArchiveError(ArchiveError::missingSourceFile);
    }
}

// Plans one volume per call. The roots are merged in the order given, the notes follow, paths and
// limits are checked over the whole, and the metadata is filled in last from the final counts.
PreparedArchivePlan FileService::prepareArchivePlan(const ArchivePlanRequest& request, Volume volume,
                                                    const QString& vaultFileName) const {
    validatePackagingRequest(request);
    const bool hidden = volume == Volume::hidden;
    const bool hasHiddenPassword = request.hasHiddenVolume;
    const QStringList& roots = hidden ? request.hiddenRoots : request.roots;
    // The notes go into one volume only: the hidden one when the request has it, otherwise the
    // ordinary one.
    const QString notes = (hidden || !hasHiddenPassword) ? request.notes : QString();

    PreparedArchivePlan plan;
    SidecarLookupCache cache;
    try {
        // The sidecar names, and the names that readers drop, stay free at the root. The notes name is
        // reserved even without notes: a user's file under it would be taken for the notes.
        QSet<QString> usedNames;
        // A root named like one of these gets a number instead: "__MACOSX" becomes "__MACOSX (2)".
        for (const QString& reserved : VaultSidecarNames::all()) usedNames.insert(nameKey(reserved));
        usedNames.insert(QStringLiteral("__macosx"));
        usedNames.insert(QStringLiteral(".ds_store"));

        for (const QString& root : roots) {
            // One set serves all roots, so "/a/photos" and "/b/photos" become "photos" and "photos
            // (2)".
            const QString name = uniqueItemName(lastComponent(root), usedNames);
            // Hands over the plan's own list, so that the catch block below also finds the copies
            // made by a root that failed.
            PreparedArchivePlan subPlan =
                collectSources(root, name, request.stripMetadata, request.aggressiveMetadataProtection, cache,
                               plan.temporaryArtifacts);
            plan.sources.append(std::move(subPlan.sources));
            plan.fileCount += subPlan.fileCount;
            plan.totalSize += subPlan.totalSize;
            checkCreationLimits(plan.fileCount, plan.totalSize);
        }

        if (!notes.isEmpty()) {
            // Held in memory only: the notes never reach the disk in clear text.
            const QByteArray bytes = notes.toUtf8();
            const Date now = Date::now();
            // The path is empty and the bytes travel in the source itself. The notes are not added
            // to fileCount or totalSize, so the metadata does not count them.
            plan.sources.append(PlannedArchiveSource{QString::fromLatin1(VaultSidecarNames::notesFileName), QString(),
                                                     false, qint64(bytes.size()), now, now, bytes});
        }

        QStringList paths;
        paths.reserve(plan.sources.size());
        for (const PlannedArchiveSource& source : plan.sources) paths.append(source.archivePath);
        validateUniquePaths(paths);

        // An ordinary volume may be empty when a hidden one goes with it, as when only hidden
        // roots were given. In every other case an empty plan is an error, for instance when all
        // roots were left out as sidecars.
        if (plan.sources.isEmpty() && (hidden || !hasHiddenPassword)) {
            throw ArchiveError(ArchiveError::missingSourceFile);
        }
        checkCreationLimits(plan.fileCount, plan.totalSize);
    } catch (...) {
        // Only a failed plan cleans up here. After success the copies are still needed, and
        // removing them is up to whoever receives the plan.
        for (const QString& artifact : plan.temporaryArtifacts) securelyRemoveItem(artifact);
        throw;
    }

    // Filled in after the try block, when nothing more can change the counts.
    ArchiveMetadata& metadata = plan.metadata;
    metadata.version = 11;
    metadata.createdAt = Date::now();
    metadata.fileCount = plan.fileCount;
    metadata.originalTotalSize = plan.totalSize;
    metadata.archiveName = hidden ? vaultFileName + QStringLiteral(".hidden") : vaultFileName;
    // The hint is placed only in the ordinary volume; the hidden one gets no comment.
    metadata.comment = (!hidden && !request.hint.isEmpty()) ? std::optional<QString>(request.hint) : std::nullopt;
    metadata.compression = request.compression;
    metadata.isHiddenVolume = hidden || hasHiddenPassword;
    metadata.requiresBiometricUnlock = request.requiresBiometricUnlock;
    metadata.expirationDate = request.expirationDate;
    return plan;
}

}  // namespace nuvra
