#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

struct evp_md_ctx_st;

namespace nuvra {

// Incremental SHA-256 (OpenSSL), for the content checks of verification and extraction.
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void update(QByteArrayView bytes);
    // The 32-byte digest; the hasher is ready for new input afterwards.
    QByteArray finalize();
    // The digest as 64 lower-case hexadecimal digits.
    QString finalizeHex();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};

}  // namespace nuvra
