/*
 * Writes a batch-creation request as a JSON object, reads it back, and compares and hashes it
 * through the tuple from fields().
 */
#include "Models/BatchPackagingRecoveryPayload.h"

#include "Models/PackagingSettingsCoding.h"
#include "Models/RecordFields.h"

namespace nuvra {

json::Json BatchPackagingRecoveryPayload::toJson() const {
    json::ObjectWriter writer;
    writer.field("roots", roots).field("outputDirectory", outputDirectory);
    // The keyfile and carrier image go out through this call together with the settings, while
    // fromJson reads those two back itself.
    packagingcoding::write(writer, settings, keyfileURL, carrierImageURL);
    return writer.optional("secretAccount", secretAccount);
}

BatchPackagingRecoveryPayload BatchPackagingRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "BatchPackagingRecoveryPayload");
    // The values fill the struct by position, so they must follow the declaration order;
    // keyfileURL and carrierImageURL share a type, and swapping them would still compile.
    return {r.required<std::vector<RecoveryScopedURL>>("roots"),
            r.required<RecoveryScopedURL>("outputDirectory"),
            packagingcoding::read(r),
            r.optional<RecoveryScopedURL>("keyfileURL"),
            r.optional<RecoveryScopedURL>("carrierImageURL"),
            r.optional<QString>("secretAccount")};
}

bool operator==(const BatchPackagingRecoveryPayload& a, const BatchPackagingRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const BatchPackagingRecoveryPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
