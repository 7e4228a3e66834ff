#include "Engine/Creation/PackagingRunSettings.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

void CreationController::PackagingRunSettings::fill(SingleVaultPackagingRequest& request) const {
    request.hint = options.hint;
    request.keyfileURL = keyfilePath;
    request.carrierImageURL = carrierImagePath;
    request.compression = compression;
    request.argon2idParameters = argon2idParameters;
    request.stripMetadata = options.stripMetadata;
    request.aggressiveMetadataProtection = options.aggressiveMetadataProtection;
    request.requiresBiometricUnlock = options.requiresBiometricUnlock;
    request.expirationDate = options.expirationDate;
}

PackagingRecoveryRequest CreationController::PackagingRunSettings::recovery(QStringList roots, QStringList hiddenRoots,
                                                                            QString destination,
                                                                            std::optional<QString> writtenVault) const {
    return {std::move(roots),
            std::move(hiddenRoots),
            std::move(destination),
            options.hint,
            compression,
            keyfilePath,
            carrierImagePath,
            options.stripMetadata,
            options.aggressiveMetadataProtection,
            options.requiresBiometricUnlock,
            options.expirationDate,
            QString(),
            std::move(writtenVault)};
}

CreationController::PackagingRunSettings CreationController::capturePackagingSettings(PackagingOptions options) const {
    PackagingRunSettings settings;
    settings.options = std::move(options);
    settings.compression = compressionLevel();
    settings.keyfilePath = selectedKeyfile();
    settings.carrierImagePath = carrierImageURL();
    settings.argon2idParameters = Argon2idParameters::forNewVault(argon2idSecurityMode());
    settings.autoVerify = m_engine.autoVerifyAfterPackaging();
    return settings;
}

bool CreationController::refusePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                                     const QString& context) {
    std::exception_ptr refusal;
    try {
        ArchiveEngine::validatePasswordConfiguration(password, hiddenPassword, selectedKeyfile());
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal) return false;
    m_engine.presentFailure(QStringLiteral("Şifre Yapılandırması"), context, refusal);
    return true;
}

}  // namespace nuvra
