/*
 * Keeps one HMAC-SHA-512 running over bytes that arrive in pieces. The constructor binds digest
 * and key to an OpenSSL context, update() extends it, and finalizedCopy() computes a tag without
 * ending the run. How the input is cut into pieces does not affect the tag, but its order does.
 */
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

struct MacDeleter {
    void operator()(EVP_MAC* mac) const noexcept { EVP_MAC_free(mac); }
};

}  // namespace

void ArchiveMessageAuthenticator::ContextDeleter::operator()(evp_mac_ctx_st* ctx) const noexcept {
    EVP_MAC_CTX_free(ctx);
}

ArchiveMessageAuthenticator::ArchiveMessageAuthenticator(QByteArrayView macKey) {
    // Needed just to create the context, which holds its own reference to the algorithm, so this
    // one may be freed when the constructor ends.
    const std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr));
    if (!mac) throw ArchiveError(ArchiveError::failedSerialization);
    m_context.reset(EVP_MAC_CTX_new(mac.get()));
    if (!m_context) throw ArchiveError(ArchiveError::failedSerialization);

    char digest[] = OSSL_DIGEST_NAME_SHA2_512;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // HMAC accepts any key length, the empty key included.
    static const unsigned char emptyKey = 0;
    // A null key pointer would tell EVP_MAC_init that no key is given, and an empty view may carry
    // one; the static byte provides a valid address to go with length 0.
    const auto* key = macKey.isEmpty() ? &emptyKey : reinterpret_cast<const unsigned char*>(macKey.data());
    if (EVP_MAC_init(m_context.get(), key, static_cast<size_t>(macKey.size()), params) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
}

ArchiveMessageAuthenticator::ArchiveMessageAuthenticator(ArchiveMessageAuthenticator&&) noexcept = default;
ArchiveMessageAuthenticator& ArchiveMessageAuthenticator::operator=(ArchiveMessageAuthenticator&&) noexcept = default;
ArchiveMessageAuthenticator::~ArchiveMessageAuthenticator() = default;

void ArchiveMessageAuthenticator::update(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    if (EVP_MAC_update(m_context.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<size_t>(bytes.size())) != 1)
        throw ArchiveError(ArchiveError::failedSerialization);
}

QByteArray ArchiveMessageAuthenticator::finalizedCopy() const {
    // Finalizing closes a context to further updates, so it is done on a duplicate, which is freed
    // on return.
    const std::unique_ptr<evp_mac_ctx_st, ContextDeleter> copy(EVP_MAC_CTX_dup(m_context.get()));
    if (!copy) throw ArchiveError(ArchiveError::failedSerialization);
    QByteArray tag(tagLength, Qt::Uninitialized);
    size_t written = 0;
    if (EVP_MAC_final(copy.get(), reinterpret_cast<unsigned char*>(tag.data()), &written, tag.size()) != 1 ||
        written != static_cast<size_t>(tagLength))
        throw ArchiveError(ArchiveError::failedSerialization);
    return tag;
}

}  // namespace nuvra
