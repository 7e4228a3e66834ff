#include "Vault/Reading/VaultOpener.h"

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/Crypto/KeyDerivationExecutor.h"
#include "Vault/Container/PayloadIntegrityChecker.h"
#include "Vault/Crypto/VaultPasswordAdapter.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/Reading/VolumeDecryptor.h"
#include "Vault/Container/VolumeSidecarReader.h"

namespace nuvra {

namespace {

BackgroundPreviewResult resultOf(const LocatedHeader& located) {
    BackgroundPreviewResult result;
    result.hint = located.parsed.hint;
    result.formatVersion = located.parsed.formatVersion;
    result.compression = located.parsed.compression;
    return result;
}

// Decrypts one volume into a new temporary ZIP and reads its sidecars; the file is removed securely
// when either step fails, since it may hold part of the plaintext (abandoned, name first, when stopped).
template <typename Decrypt>
BackgroundPreviewResult openDecrypted(BackgroundPreviewResult result, const char* prefix, VaultReadStatistics* stats,
                                      Decrypt&& decrypt) {
    ScopedTemporaryItem archive(FileService::temporaryFileURL(QString::fromLatin1(prefix), QStringLiteral("zip")));
    decrypt(archive.path());
    VolumeSidecars sidecars = timedInto(stats ? &stats->catalogSeconds : nullptr,
                                        [&] { return VolumeSidecarReader::decodeSidecars(archive.path()); });
    result.manifest = std::move(sidecars.manifest);
    result.metadata = std::move(sidecars.metadata);
    result.secureNotes = std::move(sidecars.secureNotes);
    result.decryptedArchiveURL = archive.release();
    return result;
}

}  // namespace

BackgroundPreviewResult VaultOpener::openVault(const QString& vaultPath, const SecureBytes& password,
                                               const std::optional<QString>& keyfilePath,
                                               VaultReadStatistics* statistics,
                                               std::optional<OpenedMainKeys>* mainKeysOut, Integrity integrity) {
    double* deriving = statistics ? &statistics->keyDerivationSeconds : nullptr;
    const LocatedHeader located =
        timedInto(statistics ? &statistics->locateSeconds : nullptr, [&] { return HeaderLocator::locate(vaultPath); });
    if (!located.parsed.isEncrypted || !located.parsed.salt) throw ArchiveError(ArchiveError::invalidHeader);
    VaultPasswordAdapter::requireValidUTF8(password);

    // The main keys are derived on the key-derivation executor while the password is tried on the hidden descriptor:
    // both derivations are needed on the main road, and each takes the vault's full Argon2id cost. The
    // descriptor's answer decides first, as if the two ran one after the other.
    const CancellationToken token = CancellationToken::current();
    auto deriveMainKeys = [&, token] {
        const CancellationScope scope(token);
        return VaultPasswordAdapter::containerKeys(password, keyfilePath, located.parsed);
    };
    KeyDerivationExecutor::Job<ContainerKeys> mainKeys;
    std::optional<CryptoService::HiddenVolumeLocation> hiddenLocation;
    timedInto(deriving, [&] {
        // An empty password opens no hidden volume, so it goes straight to the main keys, where a key
        // file alone may open the vault.
        if (password.isEmpty()) return;
        mainKeys = KeyDerivationExecutor::shared().submit(
            quint64(located.parsed.argon2idParameters.memoryKiB) * 1024, deriveMainKeys);
        hiddenLocation = VaultPasswordAdapter::openHiddenDescriptor(located.parsed, password);
    });

    // Hidden road.
    if (hiddenLocation) {
        BackgroundPreviewResult result = resultOf(located);
        result.isHiddenVolume = true;
        return openDecrypted(std::move(result), hiddenArchivePrefix, statistics, [&](const QString& archive) {
            VolumeDecryptor::decryptHiddenVolume(vaultPath, *hiddenLocation, password, archive, statistics);
        });
    }

    ContainerKeys keys = timedInto(deriving, [&] {
        if (!mainKeys.valid()) return deriveMainKeys();
        const ContainerKeys& derived = mainKeys.get();
        return ContainerKeys{SecureBytes::copyOf(derived.encryptionKey.view()), SecureBytes::copyOf(derived.macKey.view())};
    });
    std::optional<ArchivePreviewCatalog> catalog =
        integrity == Integrity::byDecryption
            ? PayloadIntegrityChecker::readCatalog(vaultPath, located, located.parsed, keys.encryptionKey.view(),
                                                   statistics)
            : PayloadIntegrityChecker::verifyPayloadMAC(vaultPath, located, located.parsed, keys.encryptionKey.view(),
                                                        keys.macKey.view(), statistics);

    BackgroundPreviewResult result = resultOf(located);
    const auto handOverKeys = [&] {
        if (mainKeysOut) *mainKeysOut = OpenedMainKeys{located, std::move(keys)};  // used no further here
    };
    if (catalog) {
        // Catalog road: nothing decrypted is written.
        VolumeSidecarReader::validateManifestLimits(catalog->manifest);
        result.manifest = std::move(catalog->manifest);
        result.metadata = std::move(catalog->metadata);
        result.secureNotes = std::move(catalog->secureNotes);
        handOverKeys();
        return result;
    }
    // Decryption road: the keys just derived serve the record reader too.
    result = openDecrypted(std::move(result), mainArchivePrefix, statistics, [&](const QString& archive) {
        VolumeDecryptor::decryptMainVolume(vaultPath, located, keys, archive, statistics);
    });
    handOverKeys();
    return result;
}

}  // namespace nuvra
