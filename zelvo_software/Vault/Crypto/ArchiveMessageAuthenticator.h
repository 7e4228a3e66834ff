#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

struct evp_mac_ctx_st;

namespace nuvra {

// The running HMAC-SHA-512 of one container, keyed with its MAC key and fed in file order.
// The tag is read from a duplicate of the state (CryptoService::finalizeMAC), so feeding can go on.
class ArchiveMessageAuthenticator {
public:
    static constexpr qsizetype tagLength = 64;

    explicit ArchiveMessageAuthenticator(QByteArrayView macKey);
    ArchiveMessageAuthenticator(ArchiveMessageAuthenticator&&) noexcept;
    ArchiveMessageAuthenticator& operator=(ArchiveMessageAuthenticator&&) noexcept;
    ~ArchiveMessageAuthenticator();

    void update(QByteArrayView bytes);

    // The 64-byte tag of everything fed so far; the running state is left untouched.
    QByteArray finalizedCopy() const;

private:
    struct ContextDeleter {
        void operator()(evp_mac_ctx_st* ctx) const noexcept;
    };
    std::unique_ptr<evp_mac_ctx_st, ContextDeleter> m_context;
};

}  // namespace nuvra
