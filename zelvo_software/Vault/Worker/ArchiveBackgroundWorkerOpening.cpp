// The worker's reading operations; each delegates to the component that owns its rules.

#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/Container/HeaderLocator.h"
#include "Vault/Container/PayloadIntegrityChecker.h"
#include "Vault/Reading/VaultOpener.h"
#include "Vault/Reading/VolumeDecryptor.h"
#include "Vault/Container/VolumeSidecarReader.h"

namespace nuvra {

// The header is located afresh from the path on every call, since nothing is kept in the worker.
// The LocatedHeader it returns is what verifyPayloadMAC() takes as its second argument.
LocatedHeader ArchiveBackgroundWorker::locateHeader(const QString& vaultPath) const {
    return HeaderLocator::locate(vaultPath);
}

// Being noexcept, this must not let an exception through: one leaving the locator here would end
// the process. A failure can reach the caller only in the returned summary.
HeaderSummary ArchiveBackgroundWorker::readHeaderInfo(const QString& path) const noexcept {
    return HeaderLocator::readHeaderInfo(path);
}

// The overload for a caller that holds only the password and perhaps a key file. It returns the
// parsed header, which such a caller does not have yet.
CryptoService::ParsedHeader ArchiveBackgroundWorker::decryptMainVolume(const QString& vaultPath,
                                                                       const SecureBytes& password,
                                                                       const std::optional<QString>& keyfilePath,
                                                                       const QString& outputPath,
                                                                       VaultReadStatistics* statistics) const {
    return VolumeDecryptor::decryptMainVolume(vaultPath, password, keyfilePath, outputPath, statistics);
}

// Starts from keys that are already open, so neither password nor key file is needed. The located
// header and the keys travel together in mainKeys, and vaultPath has to name the vault they came
// from, as nothing here compares them.
void ArchiveBackgroundWorker::decryptMainVolume(const QString& vaultPath, const OpenedMainKeys& mainKeys,
                                                const QString& outputPath, VaultReadStatistics* statistics) const {
    VolumeDecryptor::decryptMainVolume(vaultPath, mainKeys.located, mainKeys.keys, outputPath, statistics);
}

// No key file is taken, because packaging derives the hidden container's keys from the hidden
// password alone.
void ArchiveBackgroundWorker::decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password,
                                                  const QString& outputPath, VaultReadStatistics* statistics) const {
    VolumeDecryptor::decryptHiddenVolume(vaultPath, password, outputPath, statistics);
}

// The caller keeps the open input. The header bytes and both keys arrive as views that own
// nothing, so their buffers must stay alive and unchanged until this returns.
void ArchiveBackgroundWorker::decryptPayload(FileHandle& input, QByteArrayView headerData, quint64 payloadOffset,
                                             quint64 payloadLength, const CryptoService::ParsedHeader& header,
                                             QByteArrayView encryptionKey, QByteArrayView macKey,
                                             const QString& outputPath) const {
    VolumeDecryptor::decryptPayload(input, headerData, payloadOffset, payloadLength, header, encryptionKey, macKey,
                                    outputPath);
}

// Both keys are needed: packaging seals the payload and the catalog box with the encryption key
// and appends the trailer with the MAC key. The catalog is optional, so test the result before
// using it.
std::optional<ArchivePreviewCatalog> ArchiveBackgroundWorker::verifyPayloadMAC(
    const QString& vaultPath, const LocatedHeader& located, const CryptoService::ParsedHeader& header,
    QByteArrayView encryptionKey, QByteArrayView macKey, VaultReadStatistics* statistics) const {
    return PayloadIntegrityChecker::verifyPayloadMAC(vaultPath, located, header, encryptionKey, macKey, statistics);
}

VolumeSidecars ArchiveBackgroundWorker::decodeSidecars(const QString& archivePath) const {
    return VolumeSidecarReader::decodeSidecars(archivePath);
}

VerifiedArchiveFigures ArchiveBackgroundWorker::validateDecryptedArchive(const QString& archivePath) const {
    return VolumeSidecarReader::validateDecryptedArchive(archivePath);
}

// With no return value and a const manifest, a refusal can only reach the caller as an exception.
void ArchiveBackgroundWorker::validateManifestLimits(const ArchiveManifest& manifest) {
    VolumeSidecarReader::validateManifestLimits(manifest);
}

// Through mainKeys a caller can receive the located header and keys, which the second
// decryptMainVolume() and extractVolume() accept in place of a password.
BackgroundPreviewResult ArchiveBackgroundWorker::openVault(const QString& vaultPath, const SecureBytes& password,
                                                           const std::optional<QString>& keyfilePath,
                                                           VaultReadStatistics* statistics,
                                                           std::optional<OpenedMainKeys>* mainKeys,
                                                           VaultOpener::Integrity integrity) const {
    return VaultOpener::openVault(vaultPath, password, keyfilePath, statistics, mainKeys, integrity);
}

}  // namespace nuvra
