#pragma once

#include "Vault/Reading/VolumeDecrypting.h"

namespace nuvra {

// The real decryption behind the reading operations' seam: the vault file's own volumes.
class VaultFileDecryptor final : public VolumeDecrypting {
public:
    void decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                           const std::optional<QString>& keyfilePath, const QString& outputPath) override;
    void decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password,
                             const QString& outputPath) override;
};

}  // namespace nuvra
