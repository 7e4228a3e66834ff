#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "FileService/Zip/ZIPArchiveEntry.h"
#include "FileService/Zip/ZIPArchiveIndex.h"

namespace nuvra {

// Which entries of a decrypted volume may reach a folder outside the archive: a preview folder, an
// export or a whole extraction.
struct VaultItemEntries {
    // The volume's own documents at its root (metadata, manifest, secure notes) and the "__MACOSX" and
    // ".DS_Store" leftovers: they never leave the archive, not even for a moment.
    static bool isInternal(const QString& normalizedPath);

    // Every entry at or under `itemPath` (every entry when absent), internal ones left out, in the
    // order FileService::selectEntries gives. ZIPArchiveReaderError::missingEntry when the item is
    // not in the archive.
    static QList<ZIPArchiveEntry> select(const ZIPArchiveIndex& index, const std::optional<QString>& itemPath);

    // True when `folder` already holds the entry as extracted: a folder for a folder entry, a regular
    // file of the recorded size for a file entry (links are never followed).
    static bool isPresent(const ZIPArchiveEntry& entry, const QString& folder);

    // Extracts into `folder` the entries of the item that it lacks; present ones are left as they are,
    // so a folder that a file preview made only in part comes out whole. Returns how many were written.
    static qsizetype extractMissing(const QString& itemPath, const QString& archivePath, const QString& folder);
};

}  // namespace nuvra
