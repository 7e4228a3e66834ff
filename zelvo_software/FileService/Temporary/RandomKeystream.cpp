/*
 * Produces random bytes by encrypting zeros with AES-256 in counter mode, which leaves the bare
 * keystream in the output. The constructor draws the key and the starting counter once; fill()
 * then carries the same stream on in the context, so a later call continues where the one before
 * ended. Failures in OpenSSL surface as SystemError.
 */
#include "FileService/Temporary/RandomKeystream.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QString>
#include <climits>

#include "Core/SystemError.h"

namespace nuvra {

namespace {
[[noreturn]] void throwOpenSslError(const char* operation) {
    const unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    // Emptied so that a leftover entry is not taken for the cause of a later failure.
    ERR_clear_error();
    throw SystemError(QStringLiteral("OpenSSL"), int(code & INT_MAX),
                      QStringLiteral("%1: %2").arg(QLatin1String(operation), QString::fromLatin1(text)));
}
}  // namespace

void RandomKeystream::ContextFree::operator()(evp_cipher_ctx_st* context) const noexcept {
    EVP_CIPHER_CTX_free(context);
}

RandomKeystream::RandomKeystream() : m_context(EVP_CIPHER_CTX_new()) {
    if (!m_context) throwOpenSslError("EVP_CIPHER_CTX_new");
    unsigned char key[32 + 16];
    const bool seeded = RAND_bytes(key, int(sizeof key)) == 1;
    const bool ready = seeded && EVP_EncryptInit_ex(m_context.get(), EVP_aes_256_ctr(), nullptr, key, key + 32) == 1;
    // Wiped before the result is checked, so that the throwing path wipes the key too.
    OPENSSL_cleanse(key, sizeof key);
    if (!ready) throwOpenSslError(seeded ? "EVP_EncryptInit_ex" : "RAND_bytes");
}

RandomKeystream::~RandomKeystream() = default;

void RandomKeystream::fill(char* out, const char* zeros, std::size_t count) {
    while (count > 0) {
        // EVP takes the length as an int, so a larger count goes in several calls.
        const int piece = count > std::size_t(INT_MAX / 2) ? INT_MAX / 2 : int(count);
        int written = 0;
        if (EVP_EncryptUpdate(m_context.get(), reinterpret_cast<unsigned char*>(out), &written,
                              reinterpret_cast<const unsigned char*>(zeros), piece) != 1 ||
            written != piece)
            throwOpenSslError("EVP_EncryptUpdate");
        out += piece;
        zeros += piece;
        count -= std::size_t(piece);
    }
}

}  // namespace nuvra
