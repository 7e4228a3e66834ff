#include "Models/SinglePackagingRecoveryPayload.h"

#include "Models/PackagingSettingsCoding.h"
#include "Models/RecordFields.h"

namespace nuvra {

json::Json SinglePackagingRecoveryPayload::toJson() const {
    json::ObjectWriter writer;
    writer.field("roots", roots).field("hiddenRoots", hiddenRoots).field("destinationURL", destinationURL);
    packagingcoding::write(writer, settings, keyfileURL, carrierImageURL);
    return writer.optional("secretAccount", secretAccount);
}

SinglePackagingRecoveryPayload SinglePackagingRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "SinglePackagingRecoveryPayload");
    return {r.required<std::vector<RecoveryScopedURL>>("roots"),
            r.required<std::vector<RecoveryScopedURL>>("hiddenRoots"),
            r.required<RecoveryScopedURL>("destinationURL"),
            packagingcoding::read(r),
            r.optional<RecoveryScopedURL>("keyfileURL"),
            r.optional<RecoveryScopedURL>("carrierImageURL"),
            r.optional<QString>("secretAccount")};
}

bool operator==(const SinglePackagingRecoveryPayload& a, const SinglePackagingRecoveryPayload& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const SinglePackagingRecoveryPayload& p, std::size_t seed) {
    return record::hashFields(p.fields(), seed);
}

}  // namespace nuvra
