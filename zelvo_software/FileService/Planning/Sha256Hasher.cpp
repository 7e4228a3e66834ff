/*
 * Keeps one OpenSSL digest context that is ready for input from construction on. update() feeds
 * it, and finalize() takes the digest and starts the next one. OpenSSL failures throw
 * std::runtime_error, whereas a failed read in hexOfDescriptor() returns nothing.
 */
#include "FileService/Planning/Sha256Hasher.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "Models/HexString.h"

namespace nuvra {

void Sha256Hasher::ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept { EVP_MD_CTX_free(context); }

Sha256Hasher::Sha256Hasher() : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::update(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    if (EVP_DigestUpdate(m_context.get(), bytes.data(), size_t(bytes.size())) != 1) {
        throw std::runtime_error("SHA-256 update failed");
    }
}

QByteArray Sha256Hasher::finalize() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A finished context accepts no more data until it is initialized again, so both steps must
    // succeed before the digest is returned.
    if (EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1 ||
        EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 finalization failed");
    }
    return QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length));
}

QString Sha256Hasher::finalizeHex() { return hexString(finalize()); }

// Starts at the descriptor's current position and leaves it open. The buffer's size is the chunk
// size and must not be 0, because a zero-byte read looks like the end of the file.
std::optional<QString> Sha256Hasher::hexOfDescriptor(int descriptor, QByteArray& buffer) {
    Sha256Hasher hasher;
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            // A signal interrupted the call before any byte was read, so repeating it loses
            // nothing.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        hasher.update(QByteArrayView(buffer.constData(), qsizetype(n)));
    }
    return hasher.finalizeHex();
}

}  // namespace nuvra
