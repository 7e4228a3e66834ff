#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Core/Date.h"
#include "Models/Argon2idParameters.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The packaging request of one vault, made by the packaging flow and handed to the vault writer.
// Holds what the planning of its volumes reads; the writer's own fields join it there.
struct SingleVaultPackagingRequest {
    QStringList roots;        // staged items of the main volume, in staging order
    QStringList hiddenRoots;  // staged items of the hidden volume
    QString notes;
    QString hiddenPassword;  // planning only asks whether it is empty
    QString hint;
    CompressionLevel compression = CompressionLevel::normal;
    bool stripMetadata = false;
    bool aggressiveMetadataProtection = false;
    bool requiresBiometricUnlock = false;
    std::optional<Date> expirationDate;

    // Read by the vault writer only.
    QString destinationURL;                  // the file chosen for the vault
    QString password;                        // may be empty only with a key file
    std::optional<QString> keyfileURL;       // joins the main password's material, never the hidden one's
    std::optional<QString> carrierImageURL;  // picture copied in front of the vault
    // Argon2id cost of every derivation of this vault; the writer checks the ranges.
    Argon2idParameters argon2idParameters;
};

}  // namespace nuvra
