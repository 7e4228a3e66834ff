#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <tuple>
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

    // One element per entry, keyed by the composed (NFC) form of its path: vault paths arrive in
    // either normalisation form, so look up with nfc(path).
    QHash<QString, ArchiveTextIndexEntry> entriesByPath() const;

    json::Json toJson() const;
    static ArchiveTextIndexSnapshot fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(archivePath, archiveName, archiveModifiedAt, archiveIdentity, builtAt, entries);
    }
    friend bool operator==(const ArchiveTextIndexSnapshot& a, const ArchiveTextIndexSnapshot& b);
};

std::size_t qHash(const ArchiveTextIndexSnapshot& snapshot, std::size_t seed = 0);

}  // namespace nuvra
