#include "Engine/Creation/PackagingRunSettings.h"

#include "Engine/Creation/CreationController.h"

namespace nuvra {

void ArchiveEngine::PackagingRunSettings::fill(SingleVaultPackagingRequest& request) const {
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

PackagingRecoveryRequest ArchiveEngine::PackagingRunSettings::recovery(QStringList roots, QStringList hiddenRoots,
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

ArchiveEngine::PackagingRunSettings ArchiveEngine::capturePackagingSettings(PackagingOptions options) const {
    PackagingRunSettings settings;
    settings.options = std::move(options);
    settings.compression = creation().compressionLevel();
    settings.keyfilePath = creation().selectedKeyfile();
    settings.carrierImagePath = creation().carrierImageURL();
    settings.argon2idParameters = Argon2idParameters::forNewVault(creation().argon2idSecurityMode());
    settings.autoVerify = autoVerifyAfterPackaging();
    return settings;
}

bool ArchiveEngine::refusePasswordConfiguration(const SecureBytes& password, const SecureBytes& hiddenPassword,
                                                const QString& context) {
    std::exception_ptr refusal;
    try {
        validatePasswordConfiguration(password, hiddenPassword, creation().selectedKeyfile());
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal) return false;
    presentFailure(QStringLiteral("Şifre Yapılandırması"), context, refusal);
    return true;
}

}  // namespace nuvra
