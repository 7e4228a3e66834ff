#pragma once

#include <QString>
#include <optional>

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

    friend bool operator==(const ExtractionRecoveryPayload&, const ExtractionRecoveryPayload&) = default;
};

std::size_t qHash(const ExtractionRecoveryPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
