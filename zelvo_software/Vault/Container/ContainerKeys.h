#pragma once

#include "Vault/SecureBytes.h"

namespace nuvra {

// The two keys of one container: bytes 0-31 of the 96-byte Argon2id output seal its records,
// catalog box and hidden descriptor (AES-256-GCM); bytes 32-95 key its trailer (HMAC-SHA-512).
struct ContainerKeys {
    static constexpr qsizetype derivedLength = 96;
    static constexpr qsizetype encryptionKeyLength = 32;
    static constexpr qsizetype macKeyLength = 64;

    SecureBytes encryptionKey;
    SecureBytes macKey;
};

}  // namespace nuvra
