/*
 * Sets up the controller and holds the steps both kinds of creation share before they pack
 * anything. Each first lets refusePasswordConfiguration check the passwords, which shows the alert
 * itself and answers true when the creation must stop, and after beginning its task calls
 * capturePackagingSettings. That snapshot joins the request with the controller's state and the
 * preferences, so a setting changed during a run does not alter it.
 */
#include "Engine/Creation/CreationController.h"

#include "Engine/Creation/PackagingRunSettings.h"
#include "Engine/Creation/PasswordConfiguration.h"
#include "Engine/EnginePreferences.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

CreationController::CreationController(Context context, QObject* parent) : QObject(parent), m_context(context) {
    m_compressionLevel = CompressionLevel::normal;
    m_argon2idSecurityMode = Argon2idSecurityMode::standard;
}

CreationController::~CreationController() = default;

void CreationController::forgetClosedVault() {
    setCarrierImageURL(std::nullopt);
    setSecureNotes(QString());
    setLatestMetadataAuditReport(std::nullopt);
}

CreationController::PackagingRunSettings CreationController::capturePackagingSettings(
    PackagingSettings settings, std::optional<QString> keyfile) const {
    PackagingRunSettings run;
    static_cast<PackagingSettings&>(run) = std::move(settings);
    run.keyfilePath = std::move(keyfile);
    run.carrierImagePath = carrierImageURL();
    // Parameters set in the hooks win over those of the chosen security mode.
    run.argon2idParameters =
        m_context.hooks.argon2idParameters.value_or(Argon2idParameters::forNewVault(argon2idSecurityMode()));
    run.autoVerify = m_context.preferences.autoVerifyAfterPackaging();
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
    // Presented after the handler has ended; the exception pointer keeps the error alive until
    // then.
    if (!refusal) return false;
    m_context.operations.presentFailure(QStringLiteral("Şifre Yapılandırması"), context, refusal);
    return true;
}

}  // namespace nuvra
