/*
 * Converts a vault's search index to JSON and back, and builds a lookup table from its entry list.
 * Equality and hashing go through fields(), so the order of the entries counts.
 */
#include "Models/ArchiveTextIndexSnapshot.h"

#include "Core/TextUtilities.h"
#include "Models/RecordFields.h"

namespace nuvra {

QHash<QString, ArchiveTextIndexEntry> ArchiveTextIndexSnapshot::entriesByPath() const {
    QHash<QString, ArchiveTextIndexEntry> map;
    map.reserve(qsizetype(entries.size()));
    // Only the key is normalised; the stored entry keeps its path as it was. insert replaces an
    // existing value, so of two paths that differ only in a composed or decomposed "é" the later
    // entry remains, and the map is smaller than the list.
    for (const auto& entry : entries) map.insert(nfc(entry.path), entry);
    return map;
}

json::Json ArchiveTextIndexSnapshot::toJson() const {
    return json::ObjectWriter()
        .field("archivePath", archivePath)
        .field("archiveName", archiveName)
        .field("archiveModifiedAt", archiveModifiedAt)
        .optional("archiveIdentity", archiveIdentity)
        .field("builtAt", builtAt)
        .field("entries", entries);
}

ArchiveTextIndexSnapshot ArchiveTextIndexSnapshot::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveTextIndexSnapshot");
    // Positional, in declaration order. archiveIdentity is the one part that may be absent.
    return {r.required<QString>("archivePath"),    r.required<QString>("archiveName"),
            r.required<Date>("archiveModifiedAt"), r.optional<ArchiveFileIdentity>("archiveIdentity"),
            r.required<Date>("builtAt"),           r.required<std::vector<ArchiveTextIndexEntry>>("entries")};
}

bool operator==(const ArchiveTextIndexSnapshot& a, const ArchiveTextIndexSnapshot& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ArchiveTextIndexSnapshot& s, std::size_t seed) { return record::hashFields(s.fields(), seed); }

}  // namespace nuvra
