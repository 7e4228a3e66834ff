/*
 * Converts an audit report to and from JSON, compares and hashes it, and words the notices about
 * the program that reads the files. The notices depend only on their arguments, so they can be
 * built without a report.
 */
#include "Models/MetadataAuditReport.h"

#include <QStringList>

#include "Core/Localization.h"
#include "Models/RecordFields.h"

namespace nuvra {

json::Json MetadataAuditReport::toJson() const {
    // The readUnfenced flag is handed over as true or as an empty optional, not as false; fromJson
    // turns a missing value back into false, so both states survive the round trip.
    return json::ObjectWriter()
        .field("id", id)
        .field("generatedAt", generatedAt)
        .field("mode", mode)
        .field("scannedFileCount", scannedFileCount)
        .field("entries", entries)
        .optional("unstartedReader", unstartedReader)
        .optional("readUnfenced", readUnfenced ? std::optional<bool>(true) : std::nullopt);
}

MetadataAuditReport MetadataAuditReport::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "MetadataAuditReport");
    return {r.required<QUuid>("id"), r.required<Date>("generatedAt"), r.required<MetadataProtectionMode>("mode"),
            r.required<qint64>("scannedFileCount"), r.required<std::vector<MetadataAuditEntry>>("entries"),
            r.optional<QString>("unstartedReader"), r.optional<bool>("readUnfenced").value_or(false)};
}

QString unstartedReaderNotice(const QString& program) {
    return localizedFormat("Dosyaları okuyan program başlatılamadı (%@); resim, PDF ve filmlerin üst verisi denetlenemedi.",
                           program);
}

// The failed start comes before the unfenced reading. The line break is put only between notices,
// so a single one carries no trailing break.
QString readerNotices(const std::optional<QString>& unstartedReader, bool readUnfenced) {
    QStringList lines;
    if (unstartedReader) lines << unstartedReaderNotice(*unstartedReader);
    if (readUnfenced) lines << localized("Dosyalar yalıtılmadan okundu: bu sistem, dosyaları okuyan programı yalıtamıyor.");
    return lines.join(u'\n');
}

bool operator==(const MetadataAuditReport& a, const MetadataAuditReport& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const MetadataAuditReport& report, std::size_t seed) {
    return record::hashFields(report.fields(), seed);
}

}  // namespace nuvra
