/*
 * Converts one text index entry to JSON and back, and compares and hashes it through its fields()
 * tuple. An old entry that is read and written again comes out with "displayText" as its key.
 */
#include "Models/ArchiveTextIndexEntry.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json ArchiveTextIndexEntry::toJson() const {
    return json::ObjectWriter().field("path", path).field("displayText", displayText).field("isTruncated", isTruncated);
}

ArchiveTextIndexEntry ArchiveTextIndexEntry::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ArchiveTextIndexEntry");
    ArchiveTextIndexEntry entry;
    entry.path = r.required<QString>("path");
    // A present "displayText" wins even when it is empty; "searchableText" is only looked up when
    // the first is absent. With neither, the text keeps its empty default.
    if (auto text = r.optional<QString>("displayText"))
        entry.displayText = std::move(*text);
    else if (auto searchable = r.optional<QString>("searchableText"))
        entry.displayText = std::move(*searchable);
    entry.isTruncated = r.optional<bool>("isTruncated").value_or(false);
    return entry;
}

bool operator==(const ArchiveTextIndexEntry& a, const ArchiveTextIndexEntry& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ArchiveTextIndexEntry& entry, std::size_t seed) {
    return record::hashFields(entry.fields(), seed);
}

}  // namespace nuvra
