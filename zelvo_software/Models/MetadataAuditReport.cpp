#include "Models/MetadataAuditReport.h"

#include "Core/Localization.h"
#include "Models/RecordFields.h"

namespace nuvra {

json::Json MetadataAuditReport::toJson() const {
    return json::ObjectWriter()
        .field("id", id)
        .field("generatedAt", generatedAt)
        .field("mode", mode)
        .field("scannedFileCount", scannedFileCount)
        .field("entries", entries)
        .optional("unstartedReader", unstartedReader);
}

MetadataAuditReport MetadataAuditReport::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "MetadataAuditReport");
    return {r.required<QUuid>("id"), r.required<Date>("generatedAt"), r.required<MetadataProtectionMode>("mode"),
            r.required<qint64>("scannedFileCount"), r.required<std::vector<MetadataAuditEntry>>("entries"),
            r.optional<QString>("unstartedReader")};
}

QString unstartedReaderNotice(const QString& program) {
    return localizedFormat("Dosyaları okuyan program başlatılamadı (%@); resim, PDF ve filmlerin üst verisi denetlenemedi.",
                           program);
}

bool operator==(const MetadataAuditReport& a, const MetadataAuditReport& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const MetadataAuditReport& report, std::size_t seed) {
    return record::hashFields(report.fields(), seed);
}

}  // namespace nuvra
