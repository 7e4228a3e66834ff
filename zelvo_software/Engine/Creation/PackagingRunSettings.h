#pragma once

// What a creation takes when it begins, shared by the single and the batch flow: the caller's settings
// and key file, and the chosen carrier picture, Argon2id cost and verification choice. Later changes to
// those choices do not reach a running creation.

#include "Engine/Creation/CreationController.h"
#include "Engine/RecoveryQueue/PackagingRecovery.h"
#include "Models/Argon2idParameters.h"
#include "Models/PackagingSettings.h"
#include "Vault/Packaging/SingleVaultPackagingRequest.h"

namespace nuvra {

struct CreationController::PackagingRunSettings : PackagingSettings {
    std::optional<QString> keyfilePath;
    std::optional<QString> carrierImagePath;
    Argon2idParameters argon2idParameters;
    bool autoVerify = true;

    // The request's settings; its roots, destination and passwords are the caller's.
    void fill(SingleVaultPackagingRequest& request) const;
    // The recovery job's description of this creation.
    PackagingRecoveryRequest recovery(QStringList roots, QStringList hiddenRoots, QString destination,
                                      std::optional<QString> writtenVault) const;
};

}  // namespace nuvra
