/*
 * Copies the choices fixed at the start of a creation into the two requests made from them, one
 * for packaging and one for recovery, so that both describe the same run.
 */
#include "Engine/Creation/PackagingRunSettings.h"

namespace nuvra {

void CreationController::PackagingRunSettings::fill(SingleVaultPackagingRequest& request) const {
    request.setSettings(*this);
    request.keyfileURL = keyfilePath;
    request.carrierImageURL = carrierImagePath;
    request.argon2idParameters = argon2idParameters;
}

// The arguments are moved into the request but the run's own fields are copied, so it can be
// called again for another vault.
PackagingRecoveryRequest CreationController::PackagingRunSettings::recovery(QStringList roots, QStringList hiddenRoots,
                                                                            QString destination,
                                                                            std::optional<QString> writtenVault) const {
    PackagingRecoveryRequest request;
    request.roots = std::move(roots);
    request.hiddenRoots = std::move(hiddenRoots);
    request.destination = std::move(destination);
    request.settings = *this;
    request.keyfilePath = keyfilePath;
    request.carrierImagePath = carrierImagePath;
    request.writtenVault = std::move(writtenVault);
    return request;
}

}  // namespace nuvra
