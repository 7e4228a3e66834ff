#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Core/Date.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// What the planning of a vault's volumes reads from a packaging request. The vault writer's own
// fields (destination, secrets, key file, carrier, Argon2id cost) are in the vault layer's
// ArchivePlanRequest, which extends this one.
struct ArchivePlanRequest {
    QStringList roots;        // staged items of the main volume, in staging order
    QStringList hiddenRoots;  // staged items of the hidden volume
    QString notes;
    // Whether the vault gets a hidden volume (the vault writer sets it from the hidden password).
    bool hasHiddenVolume = false;
    QString hint;
    CompressionLevel compression = CompressionLevel::normal;
    bool stripMetadata = false;
    bool aggressiveMetadataProtection = false;
    bool requiresBiometricUnlock = false;
    std::optional<Date> expirationDate;
};

}  // namespace nuvra
