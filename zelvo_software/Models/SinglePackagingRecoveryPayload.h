#pragma once

#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/JsonCodec.h"
#include "Models/PackagingSettings.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

// The request of a single-vault creation. The passwords and secure notes stay in the envelope.
struct SinglePackagingRecoveryPayload {
    std::vector<RecoveryScopedURL> roots;
    std::vector<RecoveryScopedURL> hiddenRoots;  // empty without a hidden volume, but always written
    RecoveryScopedURL destinationURL;
    PackagingSettings settings;
    std::optional<RecoveryScopedURL> keyfileURL;
    std::optional<RecoveryScopedURL> carrierImageURL;
    std::optional<QString> secretAccount;

    json::Json toJson() const;
    static SinglePackagingRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(roots, hiddenRoots, destinationURL, settings, keyfileURL, carrierImageURL, secretAccount);
    }
    friend bool operator==(const SinglePackagingRecoveryPayload& a, const SinglePackagingRecoveryPayload& b);
};

std::size_t qHash(const SinglePackagingRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
