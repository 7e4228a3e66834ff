#include "Models/SinglePackagingRecoveryPayload.h"

#include "Models/RecordHasher.h"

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

std::size_t qHash(const SinglePackagingRecoveryPayload& p, std::size_t seed) {
    return RecordHasher(seed)
        .add(p.roots)
        .add(p.hiddenRoots)
        .add(p.destinationURL)
        .add(p.hint)
        .add(p.compression)
        .add(p.keyfileURL)
        .add(p.carrierImageURL)
        .add(p.stripMetadata)
        .add(p.aggressiveMetadataProtection)
        .add(p.requiresBiometricUnlock)
        .add(p.expirationDate)
        .add(p.secretAccount)
        .result();
}

}  // namespace nuvra
