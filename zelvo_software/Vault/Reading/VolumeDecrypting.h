#pragma once

#include <QString>
#include <optional>

#include "Vault/SecureBytes.h"

namespace nuvra {

// Turns one volume of a vault file back into its plain ZIP stream on disk. The reading operations
// (item preview and export, content search) decrypt through this seam when the caller holds no
// decrypted archive. Passwords are the UTF-8 bytes of what the user typed.
class VolumeDecrypting {
public:
    virtual ~VolumeDecrypting() = default;

    // Writes the main volume's ZIP stream into the new file `outputPath`. Throws the decryption's
    // errors; a failure may leave plaintext at `outputPath`, which the caller removes.
    virtual void decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                                   const std::optional<QString>& keyfilePath, const QString& outputPath) = 0;

    // The same for the hidden volume, which never takes a key file.
    virtual void decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password,
                                     const QString& outputPath) = 0;
};

}  // namespace nuvra
