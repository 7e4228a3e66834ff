#include "Models/SinglePackagingRecoveryPayload.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json SinglePackagingRecoveryPayload::toJson() const {
    return json::ObjectWriter()
        .field("roots", roots)
        .field("hiddenRoots", hiddenRoots)
        .field("destinationURL", destinationURL)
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

SinglePackagingRecoveryPayload SinglePackagingRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "SinglePackagingRecoveryPayload");
    return {r.required<std::vector<RecoveryScopedURL>>("roots"),
            r.required<std::vector<RecoveryScopedURL>>("hiddenRoots"),
            r.required<RecoveryScopedURL>("destinationURL"),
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

bool operator==(const SinglePackagingRecoveryPayload& a, const SinglePackagingRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const SinglePackagingRecoveryPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
