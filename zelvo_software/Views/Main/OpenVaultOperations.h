#pragma once

#include <QString>
#include <functional>

#include "Engine/Health/VaultComparisonRequest.h"

namespace nuvra {

class HealthController;
class OpenVaultController;

// The engine operations the open-vault actions start, as one seam: tests record the calls, and the
// window binds the engine's own.
struct OpenVaultOperations {
    std::function<void(const QString& folder)> exportAllContents;
    std::function<void(VaultComparisonRequest request)> compareVaults;
    std::function<void(const QString& destination)> exportVerificationCertificate;
};

// The engine's operations; the engine refuses each while another foreground operation runs.
OpenVaultOperations engineOpenVaultOperations(OpenVaultController& openVault, HealthController& health);

}  // namespace nuvra
