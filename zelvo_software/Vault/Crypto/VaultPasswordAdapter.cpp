/*
 * Feeds the fields of a parsed header and a password to the key derivation. containerKeys builds
 * the material and derives both container keys from it, while openHiddenDescriptor passes the
 * hidden password on to CryptoService with no key file. Both need the header's salt and refuse a
 * header without one before any derivation starts.
 */
#include "Vault/Crypto/VaultPasswordAdapter.h"

#include "Models/ArchiveError.h"
#include "Vault/Crypto/KeyDerivation.h"

namespace nuvra {

// A password that is not UTF-8 cannot have sealed any vault: refused before any derivation, with the
// reason the writer gives for it.
void VaultPasswordAdapter::requireValidUTF8(const SecureBytes& password) { KeyDerivation::requireUtf8(password); }

SecureBytes VaultPasswordAdapter::passwordMaterial(const SecureBytes& password,
                                                   const std::optional<QString>& keyfilePath, quint8 formatVersion) {
    // KeyDerivation makes the same test, but only after its version check. Testing here first
    // means that a malformed password is reported even when the version is unsupported too.
    requireValidUTF8(password);
    return KeyDerivation::passwordMaterial(password, keyfilePath, formatVersion);
}

ContainerKeys VaultPasswordAdapter::containerKeys(const SecureBytes& password,
                                                  const std::optional<QString>& keyfilePath,
                                                  const CryptoService::ParsedHeader& header) {
    if (!header.salt) throw ArchiveError(ArchiveError::invalidHeader);
    const SecureBytes material = passwordMaterial(password, keyfilePath, header.formatVersion);
    return KeyDerivation::deriveContainerKeys(material, *header.salt, header.argon2idParameters);
}

std::optional<CryptoService::HiddenVolumeLocation> VaultPasswordAdapter::openHiddenDescriptor(
    const CryptoService::ParsedHeader& header, const SecureBytes& password) {
    if (!header.salt) throw ArchiveError(ArchiveError::invalidHeader);
    requireValidUTF8(password);
    // A header without a descriptor is not an error at this point: the empty optional is passed
    // on, and CryptoService gives the answer.
    std::optional<QByteArrayView> descriptor;
    if (header.hiddenDescriptorBlob) descriptor = QByteArrayView(*header.hiddenDescriptorBlob);
    return CryptoService::openHiddenDescriptor(descriptor, password, *header.salt, header.argon2idParameters,
                                               header.formatVersion);
}

}  // namespace nuvra
