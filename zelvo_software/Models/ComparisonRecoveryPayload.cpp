#include "Models/ComparisonRecoveryPayload.h"

#include "Models/RecordHasher.h"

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
    return {r.required<RecoveryArchiveAccessPayload>("baseArchiveContext"),
            r.required<RecoveryScopedURL>("comparedArchiveURL"), r.optional<RecoveryScopedURL>("comparedKeyfileURL"),
            r.optional<QString>("comparedSecretAccount")};
}

std::size_t qHash(const ComparisonRecoveryPayload& p, std::size_t seed) {
    return RecordHasher(seed)
        .add(p.baseArchiveContext)
        .add(p.comparedArchiveURL)
        .add(p.comparedKeyfileURL)
        .add(p.comparedSecretAccount)
        .result();
}

}  // namespace nuvra
