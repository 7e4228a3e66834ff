#include "Models/ReportExportRecoveryPayload.h"

#include "Models/RecordHasher.h"
#include "Models/RecoverySecretEnvelope.h"

namespace nuvra {

ReportExportRecoveryPayload ReportExportRecoveryPayload::sealed(RecoveryScopedURL destinationURL, QString account) {
    return {std::move(destinationURL), QString(), std::move(account)};
}

std::optional<QString> ReportExportRecoveryPayload::markdown(
    const std::optional<RecoverySecretEnvelope>& envelope) const {
    if (!secretAccount) return reportMarkdown;
    if (envelope && envelope->reportMarkdown) return envelope->reportMarkdown;
    return std::nullopt;
}

json::Json ReportExportRecoveryPayload::toJson() const {
    return json::ObjectWriter()
        .field("destinationURL", destinationURL)
        .field("reportMarkdown", reportMarkdown)
        .optional("secretAccount", secretAccount);
}

ReportExportRecoveryPayload ReportExportRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ReportExportRecoveryPayload");
    return {r.required<RecoveryScopedURL>("destinationURL"), r.required<QString>("reportMarkdown"),
            r.optional<QString>("secretAccount")};
}

std::size_t qHash(const ReportExportRecoveryPayload& p, std::size_t seed) {
    return RecordHasher(seed).add(p.destinationURL).add(p.reportMarkdown).add(p.secretAccount).result();
}

}  // namespace nuvra
