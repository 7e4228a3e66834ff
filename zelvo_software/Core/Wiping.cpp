#include "Core/Wiping.h"

#include <openssl/crypto.h>

namespace nuvra {

SharedSecureBytes shareSecurely(QByteArrayView bytes) {
    return std::make_shared<const SecureBytes>(SecureBytes::copyOf(bytes));
}

QByteArray unownedBytes(const SecureBytes& bytes) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void wipeInPlace(QByteArray& bytes) noexcept {
    // A raw view (fromRawData) has no capacity of its own: what it shows belongs to someone else.
    // Its spare room too: what a chop or a shrink left behind is still there.
    if (bytes.capacity() > 0) OPENSSL_cleanse(const_cast<char*>(bytes.constData()), std::size_t(bytes.capacity()));
    bytes.clear();
}

void wipeInPlace(QString& text) noexcept {
    if (text.capacity() > 0)
        OPENSSL_cleanse(const_cast<QChar*>(text.constData()), std::size_t(text.capacity()) * sizeof(QChar));
    text.clear();
}

}  // namespace nuvra
