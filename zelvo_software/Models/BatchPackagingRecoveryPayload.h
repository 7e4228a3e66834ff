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

// The request of a batch creation: one vault per staged item, no hidden volume.
struct BatchPackagingRecoveryPayload {
    std::vector<RecoveryScopedURL> roots;
    RecoveryScopedURL outputDirectory;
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
    static BatchPackagingRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(roots, outputDirectory, hint, compression, keyfileURL, carrierImageURL, stripMetadata,
                        aggressiveMetadataProtection, requiresBiometricUnlock, expirationDate, secretAccount);
    }
    friend bool operator==(const BatchPackagingRecoveryPayload& a, const BatchPackagingRecoveryPayload& b);
};

std::size_t qHash(const BatchPackagingRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
