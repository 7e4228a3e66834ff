#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"
#include "Models/RecoveryArchiveAccessPayload.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra {

// An export into a folder: the whole content, or the one item named by itemPath and itemName.
struct ExtractionRecoveryPayload {
    RecoveryArchiveAccessPayload archiveContext;
    RecoveryScopedURL destinationDirectory;
    std::optional<QString> itemPath;
    std::optional<QString> itemName;

    json::Json toJson() const;
    static ExtractionRecoveryPayload fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(archiveContext, destinationDirectory, itemPath, itemName); }
    friend bool operator==(const ExtractionRecoveryPayload& a, const ExtractionRecoveryPayload& b);
};

std::size_t qHash(const ExtractionRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
