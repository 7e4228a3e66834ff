#include "Views/Main/OpenVaultOperations.h"

#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

OpenVaultOperations engineOpenVaultOperations(OpenVaultController& openVault, HealthController& health) {
    OpenVaultController* v = &openVault;
    HealthController* h = &health;
    OpenVaultOperations bound;
    // The operations' tasks end with the operations; nothing here waits for them, and the engine refuses
    // what cannot start.
    bound.exportAllContents = [v](const QString& destination) { v->exportAllContents(destination); };
    bound.compareVaults = [h](VaultComparisonRequest request) { h->compareVaults(std::move(request)); };
    bound.exportVerificationCertificate = [h](const QString& destination) {
        h->exportVerificationCertificate(destination);
    };
    return bound;
}

}  // namespace nuvra
