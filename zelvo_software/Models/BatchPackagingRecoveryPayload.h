#pragma once

#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/JsonCodec.h"
#include "Models/PackagingSettings.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

// The request of a batch creation: one vault per staged item, no hidden volume.
struct BatchPackagingRecoveryPayload {
    std::vector<RecoveryScopedURL> roots;
    RecoveryScopedURL outputDirectory;
    PackagingSettings settings;
    std::optional<RecoveryScopedURL> keyfileURL;
    std::optional<RecoveryScopedURL> carrierImageURL;
    std::optional<QString> secretAccount;

    json::Json toJson() const;
    static BatchPackagingRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(roots, outputDirectory, settings, keyfileURL, carrierImageURL, secretAccount); }
    friend bool operator==(const BatchPackagingRecoveryPayload& a, const BatchPackagingRecoveryPayload& b);
};

std::size_t qHash(const BatchPackagingRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
