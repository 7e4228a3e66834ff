/*
 * Stores one audit finding as JSON, restores it, and compares and hashes it field by field. The id
 * is not written, because it is derived from path and plannedAction.
 */
#include "Models/MetadataAuditEntry.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json MetadataAuditEntry::toJson() const {
    return json::ObjectWriter()
        .field("path", path)
        .field("fileKind", fileKind)
        .field("detectedTags", detectedTags)
        .field("plannedAction", plannedAction);
}

MetadataAuditEntry MetadataAuditEntry::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "MetadataAuditEntry");
    // Three of the four values are plain texts, so only their order, that of the declarations,
    // puts each in its field.
    return {r.required<QString>("path"), r.required<QString>("fileKind"),
            r.required<std::vector<QString>>("detectedTags"), r.required<QString>("plannedAction")};
}

bool operator==(const MetadataAuditEntry& a, const MetadataAuditEntry& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const MetadataAuditEntry& entry, std::size_t seed) {
    return record::hashFields(entry.fields(), seed);
}

}  // namespace nuvra
