#include "Models/BatchPackagingRecoveryPayload.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json BatchPackagingRecoveryPayload::toJson() const {
    return json::ObjectWriter()
        .field("roots", roots)
        .field("outputDirectory", outputDirectory)
        .field("hint", hint)
        .field("compression", compression)
        .optional("keyfileURL", keyfileURL)
        .optional("carrierImageURL", carrierImageURL)
        .field("stripMetadata", stripMetadata)
        .field("aggressiveMetadataProtection", aggressiveMetadataProtection)
        .field("requiresBiometricUnlock", requiresBiometricUnlock)
        .optional("expirationDate", expirationDate)
        .optional("secretAccount", secretAccount);
}

BatchPackagingRecoveryPayload BatchPackagingRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "BatchPackagingRecoveryPayload");
    return {r.required<std::vector<RecoveryScopedURL>>("roots"),
            r.required<RecoveryScopedURL>("outputDirectory"),
            r.required<QString>("hint"),
            r.required<CompressionLevel>("compression"),
            r.optional<RecoveryScopedURL>("keyfileURL"),
            r.optional<RecoveryScopedURL>("carrierImageURL"),
            r.required<bool>("stripMetadata"),
            r.required<bool>("aggressiveMetadataProtection"),
            r.required<bool>("requiresBiometricUnlock"),
            r.optional<Date>("expirationDate"),
            r.optional<QString>("secretAccount")};
}

bool operator==(const BatchPackagingRecoveryPayload& a, const BatchPackagingRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const BatchPackagingRecoveryPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
