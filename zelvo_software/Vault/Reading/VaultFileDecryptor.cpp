/*
 * Forwards both decryptions to the static functions of VolumeDecryptor, so that code holding a
 * VolumeDecrypting reaches them through virtual calls; the parsed header that the main road
 * returns is dropped, and no statistics are collected.
 */
#include "Vault/Reading/VaultFileDecryptor.h"

#include "Vault/Reading/VolumeDecryptor.h"

namespace nuvra {

void VaultFileDecryptor::decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                                           const std::optional<QString>& keyfilePath, const QString& outputPath) {
    VolumeDecryptor::decryptMainVolume(vaultPath, password, keyfilePath, outputPath);
}

void VaultFileDecryptor::decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password,
                                             const QString& outputPath) {
    VolumeDecryptor::decryptHiddenVolume(vaultPath, password, outputPath);
}

}  // namespace nuvra
