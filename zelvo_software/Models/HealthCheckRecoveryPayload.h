#pragma once

#include "Core/JsonCodec.h"
#include "Models/RecoveryArchiveAccessPayload.h"

namespace nuvra {

// A health check of a vault; compares and hashes as the access payload it holds.
struct HealthCheckRecoveryPayload {
    RecoveryArchiveAccessPayload archiveContext;

    json::Json toJson() const;
    static HealthCheckRecoveryPayload fromJson(const json::Json& j);

    friend bool operator==(const HealthCheckRecoveryPayload&, const HealthCheckRecoveryPayload&) = default;
};

inline std::size_t qHash(const HealthCheckRecoveryPayload& payload, std::size_t seed = 0) {
    return qHash(payload.archiveContext, seed);
}

}  // namespace nuvra
