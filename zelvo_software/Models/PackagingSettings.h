#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "Core/Date.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// How one creation packs its vaults, apart from their sources, locations and secrets: taken from the
// wizard, carried by the run, kept in its recovery job and read by the planner and the vault writer as
// this one value.
struct PackagingSettings {
    QString hint;  // stored as given, not trimmed
    CompressionLevel compression = CompressionLevel::normal;
    bool stripMetadata = false;
    bool aggressiveMetadataProtection = false;
    bool requiresBiometricUnlock = false;
    std::optional<Date> expirationDate;

    // The scrubbing a metadata protection mode asks for: none when disabled, the aggressive one only
    // in its own mode.
    void applyMetadataProtection(MetadataProtectionMode mode) {
        stripMetadata = mode != MetadataProtectionMode::disabled;
        aggressiveMetadataProtection = mode == MetadataProtectionMode::aggressive;
    }

    friend bool operator==(const PackagingSettings& a, const PackagingSettings& b);
};

std::size_t qHash(const PackagingSettings& settings, std::size_t seed = 0);

}  // namespace nuvra
