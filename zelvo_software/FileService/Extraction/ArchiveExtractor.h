#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "FileService/Zip/ZIPArchiveEntry.h"
#include "FileService/Zip/ZIPArchiveIndex.h"

namespace nuvra {

// Extraction of ZIP entries into a folder on disk.
struct ArchiveExtractor {
    using ProgressCallback = std::function<void(quint64 processed, quint64 total)>;

    // Writes `entries` of the ZIP at `archivePath` into `destination` (created 0700, files 0600), never
    // outside it and never through a symbolic link. Every limit, path and duplicate is checked before
    // anything is created. Entries named exactly like one of `sidecarNames` are the vault's own
    // documents, bounded apart from the user's files (ArchiveLimitBudget).
    static void extractEntries(const QList<ZIPArchiveEntry>& entries, const QString& archivePath,
                               const QString& destination, const ProgressCallback& progress,
                               const QStringList& sidecarNames);
    // The entries for item paths: exact matches in request order, then everything below requested
    // folders in index order, each once; all entries without a request. missingEntry when one matches nothing.
    static QList<ZIPArchiveEntry> selectEntries(const ZIPArchiveIndex& index,
                                                const std::optional<QStringList>& requestedPaths);
    // Extracts the requested items (files or whole folders); an empty list does nothing.
    static void extractItem(const QStringList& paths, const QString& archivePath, const QString& destination);
};

}  // namespace nuvra
