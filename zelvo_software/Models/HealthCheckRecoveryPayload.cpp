/*
 * Wraps a vault's access payload in a JSON object under the single key "archiveContext" and
 * requires that key when reading it back.
 */
#include "Models/HealthCheckRecoveryPayload.h"

namespace nuvra {

json::Json HealthCheckRecoveryPayload::toJson() const {
    return json::ObjectWriter().field("archiveContext", archiveContext);
}

HealthCheckRecoveryPayload HealthCheckRecoveryPayload::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "HealthCheckRecoveryPayload");
    return {r.required<RecoveryArchiveAccessPayload>("archiveContext")};
}

}  // namespace nuvra
