/*
 * Proves that a freshly written vault can be opened by decrypting it into temporary copies,
 * validating them and collecting their counts and sizes. The main volume goes first, then the
 * hidden one if it has a password, and the file's own size last. A worker call or checkpoint that
 * throws skips all the rest, so a result is returned only when each step before it passed.
 */
#include "Engine/Creation/NewVaultVerification.h"

#include <QFileInfo>

#include "Engine/Creation/PasswordConfiguration.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"

namespace nuvra {

VaultHealthCheckResult verifyNewVault(const ArchiveBackgroundWorker& worker, const NewVaultCheck& check,
                                      const CreationCheckpoint& checkpoint) {
    const auto reached = [&checkpoint](CreationStep step) {
        if (checkpoint) checkpoint(step);
    };
    VaultHealthCheckResult result;

    ScopedTemporaryItem mainCopy(FileService::temporaryFileURL(QStringLiteral("verify-main"), QStringLiteral("zip")));
    reached(CreationStep::namingMain);
    const CryptoService::ParsedHeader header =
        worker.decryptMainVolume(check.vaultPath, check.password, check.keyfilePath, mainCopy.path());
    reached(CreationStep::mainDecryption);
    const VerifiedArchiveFigures main = worker.validateDecryptedArchive(mainCopy.path());
    reached(CreationStep::mainValidation);
    result.fileCount = main.fileCount;
    result.totalSize = main.totalSize;

    // Trimming only decides whether there is a hidden volume to check. Decryption gets the
    // password as it came, so the caller must supply the exact form the vault was packed with.
    if (!PasswordConfiguration::trimmed(check.hiddenPassword.view()).isEmpty()) {
        // Declared after the main copy, so an error removes this one first.
        ScopedTemporaryItem hiddenCopy(
            FileService::temporaryFileURL(QStringLiteral("verify-hidden"), QStringLiteral("zip")));
        reached(CreationStep::namingHidden);
        worker.decryptHiddenVolume(check.vaultPath, check.hiddenPassword, hiddenCopy.path());
        reached(CreationStep::hiddenDecryption);
        const VerifiedArchiveFigures hidden = worker.validateDecryptedArchive(hiddenCopy.path());
        reached(CreationStep::hiddenValidation);
        hiddenCopy.removeNow();
        result.hiddenFileCount = hidden.fileCount;
        result.hiddenTotalSize = hidden.totalSize;
        result.hiddenVolumeVerified = true;
    }

    const QFileInfo vault(check.vaultPath);
    // If the file cannot be found, archiveSize keeps its default and the check still succeeds.
    if (vault.exists()) result.archiveSize = vault.size();
    result.compression = header.compression;
    result.checkedAt = Date::now();
    mainCopy.removeNow();
    return result;
}

}  // namespace nuvra
