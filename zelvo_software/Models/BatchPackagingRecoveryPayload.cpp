#include "Models/BatchPackagingRecoveryPayload.h"

#include "Models/RecordHasher.h"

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

std::size_t qHash(const BatchPackagingRecoveryPayload& p, std::size_t seed) {
    return RecordHasher(seed)
        .add(p.roots)
        .add(p.outputDirectory)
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
