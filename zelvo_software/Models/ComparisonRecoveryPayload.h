#pragma once

#include <QString>
#include <optional>
#include <tuple>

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

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(baseArchiveContext, comparedArchiveURL, comparedKeyfileURL, comparedSecretAccount);
    }
    friend bool operator==(const ComparisonRecoveryPayload& a, const ComparisonRecoveryPayload& b);
};

std::size_t qHash(const ComparisonRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
