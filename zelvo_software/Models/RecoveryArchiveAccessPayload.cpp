#include "Models/RecoveryArchiveAccessPayload.h"

#include "Models/RecordHasher.h"

namespace nuvra {

json::Json RecoveryArchiveAccessPayload::toJson() const {
    return json::ObjectWriter()
        .field("archiveURL", archiveURL)
        .optional("keyfileURL", keyfileURL)
        .optional("secretAccount", secretAccount);
}

RecoveryArchiveAccessPayload RecoveryArchiveAccessPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoveryArchiveAccessPayload");
    return {r.required<RecoveryScopedURL>("archiveURL"), r.optional<RecoveryScopedURL>("keyfileURL"),
            r.optional<QString>("secretAccount")};
}

std::size_t qHash(const RecoveryArchiveAccessPayload& p, std::size_t seed) {
    return RecordHasher(seed).add(p.archiveURL).add(p.keyfileURL).add(p.secretAccount).result();
}

}  // namespace nuvra
