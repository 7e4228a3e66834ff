#pragma once

#include <QString>
#include <optional>

#include "Vault/Container/ContainerKeys.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/SecureBytes.h"

namespace nuvra {

// The readers' one door to the password rules: passwords arrive as UTF-8 bytes in wiped storage and
// are checked before any derivation.
class VaultPasswordAdapter {
public:
    // KeyDerivation::invalidPasswordEncoding() for bytes that are not valid UTF-8 (an empty password is valid).
    static void requireValidUTF8(const SecureBytes& password);

    // The password's bytes, then the key file's SHA-512 digest when one is given. Throws
    // unsupportedArchiveFormatVersion, invalidPasswordEncoding(), passwordRequired (nothing at all),
    // keyfileInvalid (naming the key file).
    static SecureBytes passwordMaterial(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                        quint8 formatVersion);

    // The container's two keys for that material under the header's salt and parameters; the
    // material and the 96 derived bytes are wiped on every path.
    static ContainerKeys containerKeys(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                       const CryptoService::ParsedHeader& header);

    // Where the hidden container lies when `password` opens the header's descriptor, else nothing.
    // Throws passwordRequired (empty password), invalidPasswordEncoding() and the derivation's failures.
    static std::optional<CryptoService::HiddenVolumeLocation> openHiddenDescriptor(
        const CryptoService::ParsedHeader& header, const SecureBytes& password);
};

}  // namespace nuvra
