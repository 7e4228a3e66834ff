#pragma once

#include <QString>
#include <optional>

#include "Core/JsonCodec.h"
#include "Models/RecoveryArchiveAccessPayload.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

// A comparison of the open vault (the base) with a second vault.
struct ComparisonRecoveryPayload {
    RecoveryArchiveAccessPayload baseArchiveContext;
    RecoveryScopedURL comparedArchiveURL;
    std::optional<RecoveryScopedURL> comparedKeyfileURL;
    std::optional<QString> comparedSecretAccount;

    json::Json toJson() const;
    static ComparisonRecoveryPayload fromJson(const json::Json& j);

    friend bool operator==(const ComparisonRecoveryPayload&, const ComparisonRecoveryPayload&) = default;
};

std::size_t qHash(const ComparisonRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
