#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

struct RecoverySecretEnvelope;

// The saving of a verification certificate or a comparison report.
//
// The report names files inside encrypted vaults, so its Markdown is kept in the keychain envelope
// named by secretAccount and reportMarkdown is written empty. Records queued before that carry the
// text here and no account; they still decode and replay.
struct ReportExportRecoveryPayload {
    RecoveryScopedURL destinationURL;
    QString reportMarkdown;
    std::optional<QString> secretAccount;

    // A payload whose Markdown lives in the envelope under `account`.
    static ReportExportRecoveryPayload sealed(RecoveryScopedURL destinationURL, QString account);

    // The report to write on replay: the envelope's text, else the text of an older record.
    // Nothing when the payload names an envelope that is missing or holds no report.
    std::optional<QString> markdown(const std::optional<RecoverySecretEnvelope>& envelope) const;

    json::Json toJson() const;
    static ReportExportRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(destinationURL, reportMarkdown, secretAccount); }
    friend bool operator==(const ReportExportRecoveryPayload& a, const ReportExportRecoveryPayload& b);
};

std::size_t qHash(const ReportExportRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
