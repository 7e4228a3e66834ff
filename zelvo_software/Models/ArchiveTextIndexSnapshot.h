#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "Core/Date.h"
#include "Core/JsonCodec.h"
#include "Models/ArchiveFileIdentity.h"
#include "Models/ArchiveTextIndexEntry.h"

namespace nuvra {

// The content-search index of one vault; built by the search worker, kept in memory only.
struct ArchiveTextIndexSnapshot {
    QString archivePath;
    QString archiveName;
    Date archiveModifiedAt;
    std::optional<ArchiveFileIdentity> archiveIdentity;
    Date builtAt;
    std::vector<ArchiveTextIndexEntry> entries;  // at most one per path

    // One element per entry, keyed by its path.
    QHash<QString, ArchiveTextIndexEntry> entriesByPath() const;

    json::Json toJson() const;
    static ArchiveTextIndexSnapshot fromJson(const json::Json& j);

    friend bool operator==(const ArchiveTextIndexSnapshot&, const ArchiveTextIndexSnapshot&) = default;
};

std::size_t qHash(const ArchiveTextIndexSnapshot& snapshot, std::size_t seed = 0);

}  // namespace nuvra
