/*
 * Checks a manifest and turns it into a path lookup plus totals, throwing at the first rule
 * broken. Uniqueness is settled for the whole list first, then one pass checks, inserts and counts
 * the entries. The lookup points into the manifest's own entries, so the manifest must outlive the
 * result and its entry list must stay unchanged.
 */
#include "FileService/Planning/ListedManifest.h"

#include <QSet>
#include <QStringList>

#include "FileService/ArchiveLimits.h"
#include "FileService/Files/ArchivePaths.h"
#include "Models/ArchiveError.h"

namespace nuvra {

ListedManifest ListedManifest::read(const ArchiveManifest& manifest, const QString& metadataFileName,
                                    const QString& manifestFileName, const std::optional<QString>& notesFileName) {
    QStringList manifestPaths;
    manifestPaths.reserve(qsizetype(manifest.entries.size()));
    for (const ArchiveEntryManifest& entry : manifest.entries) manifestPaths.append(entry.path);
    ArchivePaths::validateUnique(manifestPaths);

    ListedManifest listed;
    listed.metadataName = ArchivePaths::normalized(metadataFileName);
    listed.manifestName = ArchivePaths::normalized(manifestFileName);
    if (notesFileName) listed.notesName = ArchivePaths::normalized(*notesFileName);
    QSet<QString> reservedKeys{listed.metadataName.toLower(), listed.manifestName.toLower()};
    if (listed.notesName) reservedKeys.insert(listed.notesName->toLower());

    listed.expected.reserve(qsizetype(manifest.entries.size()));
    ArchiveLimitBudget budget(ArchiveError::extractionLimitExceeded);
    for (const ArchiveEntryManifest& entry : manifest.entries) {
        const QString path = ArchivePaths::normalized(entry.path);
        // Sidecar names are compared without case: an entry "Notes.TXT" is refused when the notes
        // file is "notes.txt".
        if (path != entry.path || reservedKeys.contains(path.toLower()))
            throw ArchiveError(ArchiveError::invalidArchiveState);
        listed.expected.insert(path, &entry);
        if (entry.isDirectory) continue;
        // Must come before the cast below, where -1 would turn into 18446744073709551615.
        if (entry.size < 0) throw ArchiveError(ArchiveError::extractionLimitExceeded);
        budget.addFile(quint64(entry.size));
    }
    listed.figures.fileCount = budget.fileCount();
    listed.figures.totalSize = qint64(budget.fileBytes());
    return listed;
}

}  // namespace nuvra
