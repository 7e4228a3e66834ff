/*
 * Carries a vault comparison to JSON and back, with the open vault as a nested access payload and
 * the second vault as separate fields. Equality and hashing both walk fields(), so they cover the
 * same members.
 */
#include "Models/ComparisonRecoveryPayload.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json ComparisonRecoveryPayload::toJson() const {
    return json::ObjectWriter()
        .field("baseArchiveContext", baseArchiveContext)
        .field("comparedArchiveURL", comparedArchiveURL)
        .optional("comparedKeyfileURL", comparedKeyfileURL)
        .optional("comparedSecretAccount", comparedSecretAccount);
}

ComparisonRecoveryPayload ComparisonRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "ComparisonRecoveryPayload");
    // The order here is the declaration order, since the struct is filled by position. The second
    // vault's keyfile and secret account may be missing.
    return {r.required<RecoveryArchiveAccessPayload>("baseArchiveContext"),
            r.required<RecoveryScopedURL>("comparedArchiveURL"), r.optional<RecoveryScopedURL>("comparedKeyfileURL"),
            r.optional<QString>("comparedSecretAccount")};
}

bool operator==(const ComparisonRecoveryPayload& a, const ComparisonRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const ComparisonRecoveryPayload& p, std::size_t seed) { return record::hashFields(p.fields(), seed); }

}  // namespace nuvra
