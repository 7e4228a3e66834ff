#pragma once

// The stored form of a packaging job's settings, shared by the single and the batch payload. Their
// members sit among the job's kept key file and carrier picture, in the order earlier versions wrote.

#include <optional>

#include "Core/JsonCodec.h"
#include "Models/PackagingSettings.h"
#include "Models/RecoveryScopedURL.h"

namespace nuvra::packagingcoding {

// "hint", "compression", the kept "keyfileURL" and "carrierImageURL" when set, "stripMetadata",
// "aggressiveMetadataProtection", "requiresBiometricUnlock" and "expirationDate" when set.
void write(json::ObjectWriter& writer, const PackagingSettings& settings,
           const std::optional<RecoveryScopedURL>& keyfileURL, const std::optional<RecoveryScopedURL>& carrierImageURL);
PackagingSettings read(const json::ObjectReader& reader);

}  // namespace nuvra::packagingcoding
