#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

#include "Core/SystemError.h"
#include "Vault/Crypto/SealedBox.h"

struct evp_cipher_ctx_st;

namespace nuvra {

// AES-256-GCM with a fresh random 12-byte nonce per box, 16-byte tags and no associated data.
// The key schedule is set once; each box only sets its nonce, so sealing a stream of records runs
// at AES-NI speed. One instance per thread (the contexts hold per-box state).
class AesGcmCipher {
public:
    static constexpr qsizetype keyLength = 32;

    // Failures of the cipher itself, domain "CryptoService.AESGCM".
    enum ErrorCode { incorrectKeySize = 1, incorrectParameterSize = 2, authenticationFailure = 3 };
    static SystemError error(ErrorCode code);
    static bool isError(const SystemError& e, ErrorCode code);

    // `key` must be 32 bytes (else incorrectKeySize); it is copied into the cipher contexts only.
    explicit AesGcmCipher(QByteArrayView key);
    AesGcmCipher(AesGcmCipher&&) noexcept;
    AesGcmCipher& operator=(AesGcmCipher&&) noexcept;
    ~AesGcmCipher();

    // Seals `plaintext` into `box`, which must have room for plaintext.size() + 28 bytes; writes
    // nonce | ciphertext | tag. `box` may not overlap `plaintext`. Library failures are failedSerialization.
    void seal(QByteArrayView plaintext, char* box);
    QByteArray seal(QByteArrayView plaintext);

    // Opens `box` into `plaintext` (room for ciphertext().size() bytes). A box that does not
    // authenticate throws authenticationFailure; `plaintext` then holds garbage that must not be used.
    void open(const SealedBox& box, char* plaintext);
    QByteArray open(const SealedBox& box);

private:
    struct ContextDeleter {
        void operator()(evp_cipher_ctx_st* ctx) const noexcept;
    };
    std::unique_ptr<evp_cipher_ctx_st, ContextDeleter> m_encrypt;
    std::unique_ptr<evp_cipher_ctx_st, ContextDeleter> m_decrypt;
};

}  // namespace nuvra
