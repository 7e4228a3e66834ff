#include "Views/Main/OpenVaultOperations.h"

#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {

OpenVaultOperations engineOpenVaultOperations(OperationController& operations, OpenVaultController& openVault,
                                              HealthController& health) {
    OperationController* o = &operations;
    OpenVaultController* v = &openVault;
    HealthController* h = &health;
    OpenVaultOperations bound;
    // The operations' tasks end with the operations; nothing here waits for them.
    bound.exportAllContents = [o, v](const QString& destination) {
        if (!o->refuseWhileBusy(QStringLiteral("Tümünü Çıkart"))) v->exportAllContents(destination);
    };
    bound.compareVaults = [o, h](VaultComparisonRequest request) {
        if (o->refuseWhileBusy(QStringLiteral("Kasa Karşılaştır"))) {
            request.password.wipe();
            return;
        }
        h->compareVaults(std::move(request));
    };
    bound.exportVerificationCertificate = [h](const QString& destination) {
        h->exportVerificationCertificate(destination);
    };
    return bound;
}

}  // namespace nuvra
