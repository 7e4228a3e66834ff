#include "Models/MetadataAuditEntry.h"

#include "Models/RecordHasher.h"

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
    return {r.required<QString>("path"), r.required<QString>("fileKind"),
            r.required<std::vector<QString>>("detectedTags"), r.required<QString>("plannedAction")};
}

std::size_t qHash(const MetadataAuditEntry& entry, std::size_t seed) {
    return RecordHasher(seed)
        .add(entry.path)
        .add(entry.fileKind)
        .add(entry.detectedTags)
        .add(entry.plannedAction)
        .result();
}

}  // namespace nuvra
