#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Core/SecureBytes.h"
#include "Vault/VaultHealthCheckResult.h"

namespace nuvra {

class ArchiveBackgroundWorker;

// The points a vault-creation job passes on its worker, in order. The creation checkpoint (a seam for
// tests) is called right after each one, on the worker's thread; what it throws ends the job there as a
// failure of that step would.
enum class CreationStep {
    packaging,  // before the packaging worker writes the vault
    namingMain,
    mainDecryption,
    mainValidation,
    namingHidden,
    hiddenDecryption,
    hiddenValidation,
};
using CreationCheckpoint = std::function<void(CreationStep)>;

// What a check of a new vault needs: the vault as written, the secrets it was packed with.
struct NewVaultCheck {
    QString vaultPath;
    SecureBytes password;
    std::optional<QString> keyfilePath;
    // The hidden volume is checked only when this is not blank; batches leave it empty.
    SecureBytes hiddenPassword;
};

// Decrypts the new vault again into "verify-main" (and "verify-hidden") copies in the temporary root,
// checks every entry against the vault's own manifest and measures the file. Runs on `worker`'s
// thread. The plaintext copies are removed securely on every exit, the hidden one first.
VaultHealthCheckResult verifyNewVault(const ArchiveBackgroundWorker& worker, const NewVaultCheck& check,
                                      const CreationCheckpoint& checkpoint);

}  // namespace nuvra
