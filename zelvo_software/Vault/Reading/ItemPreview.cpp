/*
 * Finds or extracts one item on disk and returns its path, its folder and any decrypted copy made
 * on the way. The short road answers from the extraction folder; the long one picks a source
 * archive, then a folder, then extracts what is missing. Scoped guards own the new copy and the
 * new folder until success releases them, and `remembered` carries the folder choice from one call
 * to the next.
 */
#include "Vault/Reading/ItemPreview.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Reading/DecryptedVolumeCopy.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/Reading/VaultItemEntries.h"

namespace nuvra {

namespace {

// Because lstat looks at the name itself, a link whose target is gone still counts as present.
bool exists(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isFolder(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<QString> resolvedIfPresent(const QString& itemPath, const std::optional<QString>& root) {
    if (!root) return std::nullopt;
    try {
        const QString resolved = FileService::safeDestinationURL(itemPath, *root);
        if (exists(resolved)) return resolved;
    } catch (const ArchiveError&) {
        // An unsafe path is simply not found there.
    }
    return std::nullopt;
}

}  // namespace

BackgroundPreviewItemResult ItemPreview::preview(const ArchiveItem& item, const std::optional<QString>& extractionRoot,
                                                 const std::optional<QString>& decryptedArchive,
                                                 const VaultAccessContext* context, bool isHiddenVolume,
                                                 RememberedPreviewFolder& remembered, VolumeDecrypting* decryptor) {
    const bool canComplete = decryptedArchive || context;
    // A folder that is already there takes this short road only when no archive or context could
    // complete it.
    if (const auto found = resolvedIfPresent(item.path, extractionRoot); found && (!item.isDirectory || !canComplete)) {
        remembered = {extractionRoot, decryptedArchive};
        return {*found, *extractionRoot, std::nullopt};
    }

    ScopedTemporaryItem materialized;
    QString source;
    if (decryptedArchive) {
        source = *decryptedArchive;
    } else if (context) {
        materialized.reset(DecryptedVolumeCopy::make(decryptor, *context, isHiddenVolume));
        source = materialized.path();
    } else {
        throw ArchiveError(ArchiveError::invalidArchiveState);
    }

    ScopedTemporaryItem madeFolder;
    QString folder;
    if (extractionRoot) {
        // An unset `sourceArchive` compares unequal to any path, so a folder remembered without
        // its archive is not reused here.
        folder = *extractionRoot;
    } else if (remembered.root && remembered.sourceArchive == source && isFolder(*remembered.root)) {
        folder = *remembered.root;
    } else {
        madeFolder.reset(FileService::makeTemporaryDirectory(QStringLiteral("preview-item")));
        folder = madeFolder.path();
    }
    try {
        if (madeFolder.holdsItem()) remembered = {folder, source};
        // errno may still be zero after a failed mkpath, and an error built from zero would read
        // as success.
        if (!QDir().mkpath(folder)) throw SystemError::fromErrno(errno ? errno : EACCES, QStringLiteral("mkdir"));
        FileService::restrictPermissions(folder);
        const QString resolved = FileService::safeDestinationURL(item.path, folder);
        VaultItemEntries::extractMissing(item.path, source, folder);
        // Extraction can end without an error and still not have produced the item, so its
        // presence is checked before success is reported.
        if (!exists(resolved)) throw ArchiveError(ArchiveError::invalidArchiveState);
        if (extractionRoot) remembered = {folder, source};
        madeFolder.release();
        return {resolved, folder, materialized.release()};
    } catch (...) {
        // The new folder goes away with its guard, so the memory of it must go too; a failure in a
        // reused folder leaves `remembered` as it was.
        if (madeFolder.holdsItem() && remembered.root == madeFolder.path()) remembered = {};
        throw;
    }
}

}  // namespace nuvra
