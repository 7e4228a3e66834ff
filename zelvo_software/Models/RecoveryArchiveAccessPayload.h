#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

// What reopening a vault needs: the payload of an opening job and the vault part of export,
// comparison and health-check jobs. The password stays in the envelope named by secretAccount.
struct RecoveryArchiveAccessPayload {
    RecoveryScopedURL archiveURL;
    std::optional<RecoveryScopedURL> keyfileURL;
    std::optional<QString> secretAccount;

    json::Json toJson() const;
    static RecoveryArchiveAccessPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(archiveURL, keyfileURL, secretAccount); }
    friend bool operator==(const RecoveryArchiveAccessPayload& a, const RecoveryArchiveAccessPayload& b);
};

std::size_t qHash(const RecoveryArchiveAccessPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
