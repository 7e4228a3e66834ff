/*
 * Picks the archive entries of an item that may be written to a folder, and extracts those the
 * folder lacks. The selection drops the volume's internal entries first, so extractMissing never
 * passes one on. Presence is then judged entry by entry on disk, and the remainder is extracted in
 * a single call.
 */
#include "Vault/Reading/VaultItemEntries.h"

#include <sys/stat.h>

#include <QFile>

#include "FileService/FileService.h"
#include "FileService/Planning/VaultSidecarNames.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"

namespace nuvra {

bool VaultItemEntries::isInternal(const QString& normalizedPath) {
    if (FileService::isIgnoredArchivePath(normalizedPath)) return true;
    // Sidecar names are reserved at the root alone: the same name inside a subfolder is a user's
    // item and is kept.
    if (normalizedPath.contains(u'/')) return false;
    for (const QString& sidecar : VaultSidecarNames::all()) {
        if (normalizedPath.compare(sidecar, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QList<ZIPArchiveEntry> VaultItemEntries::select(const ZIPArchiveIndex& index, const std::optional<QString>& itemPath) {
    const QList<ZIPArchiveEntry> all =
        FileService::selectEntries(index, itemPath ? std::optional<QStringList>(QStringList{*itemPath}) : std::nullopt);
    QList<ZIPArchiveEntry> kept;
    kept.reserve(all.size());
    for (const ZIPArchiveEntry& entry : all) {
        if (!isInternal(FileService::normalizedArchivePath(entry.path))) kept.append(entry);
    }
    return kept;
}

bool VaultItemEntries::isPresent(const ZIPArchiveEntry& entry, const QString& folder) {
    const QString target = FileService::safeDestinationURL(entry.path, folder);
    struct stat status {};
    if (::lstat(QFile::encodeName(target).constData(), &status) != 0) return false;
    if (entry.isDirectory) return S_ISDIR(status.st_mode);
    // Type and size decide, the contents are not compared: a 10-byte file satisfies a 10-byte
    // entry whatever it holds.
    return S_ISREG(status.st_mode) && quint64(status.st_size) == entry.uncompressedSize;
}

qsizetype VaultItemEntries::extractMissing(const QString& itemPath, const QString& archivePath, const QString& folder) {
    const ZIPArchiveIndex index = ZIPArchiveIndexCacheStore::shared().index(archivePath);
    QList<ZIPArchiveEntry> missing;
    for (const ZIPArchiveEntry& entry : select(index, itemPath)) {
        if (!isPresent(entry, folder)) missing.append(entry);
    }
    // With nothing missing the archive is not extracted from at all, and the result is 0.
    if (!missing.isEmpty()) FileService::extractEntries(missing, archivePath, folder);
    return missing.size();
}

}  // namespace nuvra
