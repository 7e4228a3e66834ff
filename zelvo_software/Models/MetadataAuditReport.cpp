#include "Models/MetadataAuditReport.h"

#include "Models/RecordHasher.h"

namespace nuvra {

json::Json MetadataAuditReport::toJson() const {
    return json::ObjectWriter()
        .field("id", id)
        .field("generatedAt", generatedAt)
        .field("mode", mode)
        .field("scannedFileCount", scannedFileCount)
        .field("entries", entries);
}

MetadataAuditReport MetadataAuditReport::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "MetadataAuditReport");
    return {r.required<QUuid>("id"), r.required<Date>("generatedAt"), r.required<MetadataProtectionMode>("mode"),
            r.required<qint64>("scannedFileCount"), r.required<std::vector<MetadataAuditEntry>>("entries")};
}

std::size_t qHash(const MetadataAuditReport& report, std::size_t seed) {
    return RecordHasher(seed)
        .add(report.id)
        .add(report.generatedAt)
        .add(report.mode)
        .add(report.scannedFileCount)
        .add(report.entries)
        .result();
}

}  // namespace nuvra
