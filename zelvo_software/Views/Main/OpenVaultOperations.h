#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Core/SecureBytes.h"

namespace nuvra {

class ArchiveEngine;

// The engine operations the open-vault actions start, as one seam: tests record the calls, and the
// window binds the engine's own.
struct OpenVaultOperations {
    std::function<void(const QString& folder)> exportAllContents;
    std::function<void(const QString& vault, SecureBytes password, std::optional<QString> keyfile)> compareVaults;
    std::function<void(const QString& destination)> exportVerificationCertificate;
};

// The engine's operations.
OpenVaultOperations engineOpenVaultOperations(ArchiveEngine& engine);

}  // namespace nuvra
