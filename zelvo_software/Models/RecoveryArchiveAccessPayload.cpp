/*
 * Codes the access details of a vault as JSON and compares and hashes them field by field. Only
 * the archive location is required; the key file and the secret account may be absent.
 */
#include "Models/RecoveryArchiveAccessPayload.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json RecoveryArchiveAccessPayload::toJson() const {
    return json::ObjectWriter()
        .field("archiveURL", archiveURL)
        .optional("keyfileURL", keyfileURL)
        .optional("secretAccount", secretAccount);
}

RecoveryArchiveAccessPayload RecoveryArchiveAccessPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoveryArchiveAccessPayload");
    // The order is that of the struct's fields. A key file and an account that are absent stay
    // unset rather than becoming empty values.
    return {r.required<RecoveryScopedURL>("archiveURL"), r.optional<RecoveryScopedURL>("keyfileURL"),
            r.optional<QString>("secretAccount")};
}

bool operator==(const RecoveryArchiveAccessPayload& a, const RecoveryArchiveAccessPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const RecoveryArchiveAccessPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
