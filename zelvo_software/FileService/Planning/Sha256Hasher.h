#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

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

    // The hex digest of what remains to be read from `descriptor`, read through `buffer`; nothing when
    // a read fails.
    static std::optional<QString> hexOfDescriptor(int descriptor, QByteArray& buffer);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};

}  // namespace nuvra
