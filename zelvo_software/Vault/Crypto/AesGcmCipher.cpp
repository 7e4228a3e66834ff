/*
 * Encrypts and decrypts byte ranges with AES-256-GCM through OpenSSL's EVP interface. The
 * constructor keys two contexts, one per direction, and later calls reuse them with just a new
 * nonce. Sealing lays out nonce, ciphertext and tag in the caller's buffer; opening takes these
 * parts from a SealedBox and checks the tag at the very end. The QByteArray overloads allocate the
 * exact size and hand over to the raw-buffer ones. Library failures surface as ArchiveError, a
 * wrong key length or a failed tag as SystemError.
 */
#include "Vault/Crypto/AesGcmCipher.h"

#include <openssl/evp.h>

#include <climits>

#include "Core/Localization.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/SecureRandom.h"

namespace nuvra {

namespace {

const QString kErrorDomain = QStringLiteral("CryptoService.AESGCM");

// EVP lengths are int; larger inputs go through in steps.
constexpr qsizetype kMaximumStep = 1 << 30;

// Returns a context the caller owns, keyed but without a nonce. It reads 32 bytes from key without
// a check of its own, so the length must be tested first, as the constructor does.
EVP_CIPHER_CTX* newContext(QByteArrayView key, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) throw ArchiveError(encrypt ? ArchiveError::failedSerialization : ArchiveError::failedDeserialization);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const int ok = encrypt ? EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), keyBytes, nullptr, nullptr)
                           : EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), keyBytes, nullptr, nullptr);
    if (ok != 1) {
        // No owner holds the raw pointer yet, so it has to be freed before the throw.
        EVP_CIPHER_CTX_free(ctx);
        throw ArchiveError(encrypt ? ArchiveError::failedSerialization : ArchiveError::failedDeserialization);
    }
    return ctx;
}

}  // namespace

SystemError AesGcmCipher::error(ErrorCode code) {
    switch (code) {
        case incorrectKeySize:
            return SystemError(kErrorDomain, code, localized("Şifreleme anahtarının uzunluğu geçersiz."));
        case incorrectParameterSize:
            return SystemError(kErrorDomain, code, localized("Şifreli verinin uzunluğu geçersiz."));
        case authenticationFailure:
            break;
    }
    return SystemError(kErrorDomain, authenticationFailure, localized("Şifreli veri doğrulanamadı."));
}

bool AesGcmCipher::isError(const SystemError& e, ErrorCode code) {
    return e.domain() == kErrorDomain && e.code() == code;
}

void AesGcmCipher::ContextDeleter::operator()(evp_cipher_ctx_st* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }

AesGcmCipher::AesGcmCipher(QByteArrayView key) {
    if (key.size() != keyLength) throw error(incorrectKeySize);
    m_encrypt.reset(newContext(key, true));
    m_decrypt.reset(newContext(key, false));
}

AesGcmCipher::AesGcmCipher(AesGcmCipher&&) noexcept = default;
AesGcmCipher& AesGcmCipher::operator=(AesGcmCipher&&) noexcept = default;
AesGcmCipher::~AesGcmCipher() = default;

void AesGcmCipher::seal(QByteArrayView plaintext, char* box) {
    auto* out = reinterpret_cast<unsigned char*>(box);
    // The nonce goes straight into the box's first bytes, where the init call below reads it.
    // Repeating a nonce under one key breaks GCM, so it is drawn anew for each box.
    SecureRandom::fill(out, SealedBox::nonceLength);
    EVP_CIPHER_CTX* ctx = m_encrypt.get();
    // Same key schedule, new nonce: only the IV is set per box.
    if (EVP_EncryptInit_ex2(ctx, nullptr, nullptr, out, nullptr) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);

    const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
    unsigned char* cipherOut = out + SealedBox::nonceLength;
    qsizetype done = 0;
    while (done < plaintext.size()) {
        // An input of 2.5 GiB goes through as 1 GiB, 1 GiB and 0.5 GiB; an empty one skips the
        // loop, and the box holds nonce and tag alone.
        const int step = static_cast<int>(std::min(plaintext.size() - done, kMaximumStep));
        int written = 0;
        if (EVP_EncryptUpdate(ctx, cipherOut + done, &written, in + done, step) != 1 || written != step)
            throw ArchiveError(ArchiveError::failedSerialization);
        done += step;
    }
    int finalLength = 0;
    // GCM adds no padding, so the final call must produce no bytes. The tag exists only after it
    // and lands directly behind the ciphertext.
    if (EVP_EncryptFinal_ex(ctx, cipherOut + done, &finalLength) != 1 || finalLength != 0 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, SealedBox::tagLength, cipherOut + done) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
}

QByteArray AesGcmCipher::seal(QByteArrayView plaintext) {
    // 100 plaintext bytes give a 128-byte box.
    QByteArray box(plaintext.size() + SealedBox::overhead, Qt::Uninitialized);
    seal(plaintext, box.data());
    return box;
}

void AesGcmCipher::open(const SealedBox& box, char* plaintext) {
    EVP_CIPHER_CTX* ctx = m_decrypt.get();
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.nonce().data());
    if (EVP_DecryptInit_ex2(ctx, nullptr, nullptr, nonce, nullptr) != 1)
        throw ArchiveError(ArchiveError::failedDeserialization);

    const QByteArrayView ciphertext = box.ciphertext();
    const auto* in = reinterpret_cast<const unsigned char*>(ciphertext.data());
    auto* out = reinterpret_cast<unsigned char*>(plaintext);
    qsizetype done = 0;
    while (done < ciphertext.size()) {
        const int step = static_cast<int>(std::min(ciphertext.size() - done, kMaximumStep));
        int written = 0;
        if (EVP_DecryptUpdate(ctx, out + done, &written, in + done, step) != 1 || written != step)
            throw ArchiveError(ArchiveError::failedDeserialization);
        done += step;
    }
    // The tag buffer is only read by OpenSSL despite the non-const parameter.
    auto* tag = const_cast<char*>(box.tag().data());
    // The expected tag has to be in the context before the final call, which compares it with the
    // computed one.
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, SealedBox::tagLength, tag) != 1)
        throw ArchiveError(ArchiveError::failedDeserialization);
    int finalLength = 0;
    // A failure here means that the tag does not match, so it gets its own error, apart from the
    // library failures above.
    if (EVP_DecryptFinal_ex(ctx, out + done, &finalLength) != 1) throw error(authenticationFailure);
}

QByteArray AesGcmCipher::open(const SealedBox& box) {
    QByteArray plaintext(box.ciphertext().size(), Qt::Uninitialized);
    open(box, plaintext.data());
    return plaintext;
}

}  // namespace nuvra
