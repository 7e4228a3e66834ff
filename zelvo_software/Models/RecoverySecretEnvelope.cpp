/*
 * Creates the account names under which recovery secrets are kept, and codes the secrets
 * themselves as JSON. Every member is optional, because each kind of job fills only those it
 * needs.
 */
#include "Models/RecoverySecretEnvelope.h"

#include <QUuid>

#include "Models/RecordFields.h"

namespace nuvra {

QString RecoverySecretEnvelope::makeAccountName() {
    // toUpper applies to the UUID alone, so the prefix stays lower-case; the name has 9 + 36 = 45
    // characters.
    return QStringLiteral("recovery.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

json::Json RecoverySecretEnvelope::toJson() const {
    return json::ObjectWriter()
        .optional("primaryPassword", primaryPassword)
        .optional("secondaryPassword", secondaryPassword)
        .optional("secureNotes", secureNotes)
        .optional("reportMarkdown", reportMarkdown);
}

RecoverySecretEnvelope RecoverySecretEnvelope::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoverySecretEnvelope");
    // All four share one type, so only their order keeps each secret in its own field.
    return {r.optional<QString>("primaryPassword"), r.optional<QString>("secondaryPassword"),
            r.optional<QString>("secureNotes"), r.optional<QString>("reportMarkdown")};
}

bool operator==(const RecoverySecretEnvelope& a, const RecoverySecretEnvelope& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const RecoverySecretEnvelope& e, std::size_t seed) { return record::hashFields(e.fields(), seed); }

}  // namespace nuvra
