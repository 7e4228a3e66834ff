#pragma once

#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/Date.h"
#include "Core/JsonCodec.h"
#include "Models/RecoveryScopedURL.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The request of a single-vault creation. The passwords and secure notes stay in the envelope.
struct SinglePackagingRecoveryPayload {
    std::vector<RecoveryScopedURL> roots;
    std::vector<RecoveryScopedURL> hiddenRoots;  // empty without a hidden volume, but always written
    RecoveryScopedURL destinationURL;
    QString hint;
    CompressionLevel compression = CompressionLevel::normal;
    std::optional<RecoveryScopedURL> keyfileURL;
    std::optional<RecoveryScopedURL> carrierImageURL;
    bool stripMetadata = false;
    bool aggressiveMetadataProtection = false;
    bool requiresBiometricUnlock = false;
    std::optional<Date> expirationDate;
    std::optional<QString> secretAccount;

    json::Json toJson() const;
    static SinglePackagingRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(roots, hiddenRoots, destinationURL, hint, compression, keyfileURL, carrierImageURL,
                        stripMetadata, aggressiveMetadataProtection, requiresBiometricUnlock, expirationDate,
                        secretAccount);
    }
    friend bool operator==(const SinglePackagingRecoveryPayload& a, const SinglePackagingRecoveryPayload& b);
};

std::size_t qHash(const SinglePackagingRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
