#include "Views/Main/OpenVaultOperations.h"

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

OpenVaultOperations engineOpenVaultOperations(ArchiveEngine& engine) {
    ArchiveEngine* e = &engine;
    OpenVaultOperations operations;
    // The operations' tasks end with the operations; nothing here waits for them.
    operations.exportAllContents = [e](const QString& destination) {
        if (!e->refuseWhileBusy(QStringLiteral("Tümünü Çıkart"))) e->openVault().exportAllContents(destination);
    };
    operations.compareVaults = [e](const QString& url, SecureBytes password, std::optional<QString> keyfile) {
        if (e->refuseWhileBusy(QStringLiteral("Kasa Karşılaştır"))) {
            password.wipe();
            return;
        }
        e->health().compareVaults(url, std::move(password), std::move(keyfile));
    };
    operations.exportVerificationCertificate = [e](const QString& destination) {
        e->health().exportVerificationCertificate(destination);
    };
    return operations;
}

}  // namespace nuvra
