/*
 * Carries the settings of one run into the two requests that need them: the packing request for
 * the worker and the recovery request kept when a creation fails. Both are filled from the same
 * snapshot, so a recovery job describes the run that failed and not the settings of a later
 * moment.
 */
#include "Engine/Creation/PackagingRunSettings.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/PasswordConfiguration.h"

namespace nuvra {

void CreationController::PackagingRunSettings::fill(SingleVaultPackagingRequest& request) const {
    request.setSettings(*this);
    request.keyfileURL = keyfilePath;
    request.carrierImageURL = carrierImagePath;
    request.argon2idParameters = argon2idParameters;
}

// The caller supplies what differs between runs: roots, hidden roots, destination and a vault left
// unverified, if any. Passwords are no part of it; recordPackagingFailure stores the secrets
// apart, under an account name it adds to this request.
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

CreationController::PackagingRunSettings CreationController::capturePackagingSettings(
    PackagingSettings settings, std::optional<QString> keyfile) const {
    PackagingRunSettings run;
    // Assigns through the base type, so only the part that came with the request is replaced; the
    // run's own fields are filled in next.
    static_cast<PackagingSettings&>(run) = std::move(settings);
    run.keyfilePath = std::move(keyfile);
    run.carrierImagePath = carrierImageURL();
    run.argon2idParameters = Argon2idParameters::forNewVault(argon2idSecurityMode());
    run.autoVerify = m_engine.preferences().autoVerifyAfterPackaging();
    return run;
}

bool CreationController::refusePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                                     const std::optional<QString>& keyfile, const QString& context) {
    std::exception_ptr refusal;
    try {
        PasswordConfiguration::validate(password, hiddenPassword, keyfile);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal) return false;
    m_engine.operations().presentFailure(QStringLiteral("Şifre Yapılandırması"), context, refusal);
    return true;
}

}  // namespace nuvra
