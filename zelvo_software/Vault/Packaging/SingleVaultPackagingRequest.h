#pragma once

#include <QString>
#include <optional>

#include "FileService/Planning/ArchivePlanRequest.h"
#include "Models/Argon2idParameters.h"
#include "Vault/SecureBytes.h"

namespace nuvra {

// What only the vault writer reads. The passwords are UTF-8 bytes in wiped storage from the moment
// they leave the input; no text copy of them is made on the way.
struct VaultWriteRequest {
    QString destinationURL;                  // the file chosen for the vault
    SecureBytes password;                    // may be empty only with a key file
    SecureBytes hiddenPassword;              // empty: the vault has no hidden volume
    std::optional<QString> keyfileURL;       // joins the main password's material, never the hidden one's
    std::optional<QString> carrierImageURL;  // picture copied in front of the vault
    // Argon2id cost of every derivation of this vault; the writer checks the ranges.
    Argon2idParameters argon2idParameters;
};

// The packaging request of one vault, made by the packaging flow and handed to the vault writer:
// the planning fields and the writer's own. Move-only, as its secrets are.
struct SingleVaultPackagingRequest : ArchivePlanRequest, VaultWriteRequest {
    // The planning fields, with hasHiddenVolume set from the hidden password.
    ArchivePlanRequest planRequest() const {
        ArchivePlanRequest plan = *this;
        plan.hasHiddenVolume = !hiddenPassword.isEmpty();
        return plan;
    }
};

}  // namespace nuvra
