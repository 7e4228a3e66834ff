/*
 * Codes a report export job as JSON and finds the report text to write on replay. The presence of
 * secretAccount decides where that text comes from: the envelope when it is set, the record itself
 * when not.
 */
#include "Models/ReportExportRecoveryPayload.h"

#include "Models/RecordFields.h"
#include "Models/RecoverySecretEnvelope.h"

namespace nuvra {

ReportExportRecoveryPayload ReportExportRecoveryPayload::sealed(RecoveryScopedURL destinationURL, QString account) {
    // The empty text fills reportMarkdown, which fromJson requires even when the report lives in
    // the envelope.
    return {std::move(destinationURL), QString(), std::move(account)};
}

std::optional<QString> ReportExportRecoveryPayload::markdown(
    const std::optional<RecoverySecretEnvelope>& envelope) const {
    // An account rules out the record's own text, so a lost envelope gives nothing instead of the
    // empty string that sealed stored.
    if (!secretAccount) return reportMarkdown;
    // Tests presence, not content: an empty report in the envelope is still returned.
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

bool operator==(const ReportExportRecoveryPayload& a, const ReportExportRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ReportExportRecoveryPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
