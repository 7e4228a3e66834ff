#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "Models/Argon2idParameters.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/SecureBytes.h"

namespace nuvra {

class SystemError;

// Argon2id key derivation and what goes into it. Passwords are UTF-8 bytes held in SecureBytes and
// are keyed exactly as given: bytes that are not UTF-8 are refused, never repaired.
class KeyDerivation {
public:
    // The domain of the password refusals below; their texts are the reason a person reads.
    static constexpr const char* passwordErrorDomain = "KeyDerivation.Password";
    // The longest password a password input takes, in bytes.
    static constexpr qsizetype maximumPasswordInputLength = 4096;
    // The failure of a password that is not UTF-8 (domain "KeyDerivation.Password", code 1).
    static SystemError invalidPasswordEncoding();
    // The failure of a password longer than maximumPasswordInputLength (same domain, code 2).
    static SystemError overlongPassword();
    // The refusal of an empty key file for a new vault (same domain, code 3): its digest is known to all.
    static constexpr int emptyKeyfileCode = 3;
    static SystemError emptyKeyfile();
    // Throws invalidPasswordEncoding() unless `password` is well-formed UTF-8.
    static void requireUtf8(const SecureBytes& password);
    // The UTF-8 of a text password, straight into wiped storage; a text that does not encode (a lone
    // surrogate) is invalidPasswordEncoding().
    static SecureBytes utf8Password(const QString& password);

    // Argon2id (v0x13) raw output of `outputLength` bytes. Throws passwordRequired (empty material),
    // invalidHeader (salt under 16 bytes, outputLength < 1, parameters out of range),
    // failedSerialization (library failure).
    static SecureBytes deriveKey(const SecureBytes& material, QByteArrayView salt, const Argon2idParameters& parameters,
                                 qsizetype outputLength);

    // SHA-512 of the file's whole content, read in 1 MiB pieces with a cancellation test per piece;
    // the file system's error passes on (a folder, device or pipe is refused).
    static SecureBytes keyfileDigest(const QString& path);

    // The UTF-8 password, then the key file's SHA-512 digest when a key file is given. Throws
    // unsupportedArchiveFormatVersion, invalidPasswordEncoding(), keyfileInvalid naming the key file,
    // passwordRequired (empty material).
    static SecureBytes passwordMaterial(const SecureBytes& password, const std::optional<QString>& keyfilePath,
                                        quint8 formatVersion);

    // Derives 96 bytes and splits them into the container's two keys; the 96 bytes are wiped.
    static ContainerKeys deriveContainerKeys(const SecureBytes& material, QByteArrayView salt,
                                             const Argon2idParameters& parameters);

    // The hidden descriptor's key: bytes 0-31 of the 96-byte derivation of the hidden password alone
    // (no key file) under the outer salt. Throws passwordRequired for an empty password.
    static SecureBytes descriptorKey(const SecureBytes& hiddenPassword, QByteArrayView salt,
                                     const Argon2idParameters& parameters);
};

}  // namespace nuvra
