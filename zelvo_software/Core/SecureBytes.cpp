/*
 * Holds bytes in one heap block and clears them before that memory is released: reassignment and
 * destruction both go through wipe(), while a move passes the block on and leaves the source
 * empty.
 */
#include "Core/SecureBytes.h"

#include <openssl/crypto.h>

#include <cstring>
#include <utility>

namespace nuvra {

SecureBytes::SecureBytes(qsizetype size)
    : m_data(size > 0 ? new std::uint8_t[size]() : nullptr), m_size(size > 0 ? size : 0) {}

SecureBytes SecureBytes::copyOf(QByteArrayView bytes) {
    SecureBytes copy(bytes.size());
    if (!bytes.isEmpty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
}

SecureBytes::SecureBytes(SecureBytes&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)) {}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        // Assigning m_data straight away would free the old block with its bytes still in it.
        wipe();
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecureBytes::~SecureBytes() { wipe(); }

SecureBytes SecureBytes::mid(qsizetype offset, qsizetype count) const {
    Q_ASSERT(offset >= 0 && count >= 0 && offset + count <= m_size);
    return copyOf(view().sliced(offset, count));
}

void SecureBytes::wipe() noexcept {
    // The cleanse needs both the block and its size, so it comes before the resets.
    if (m_data) OPENSSL_cleanse(m_data.get(), static_cast<size_t>(m_size));
    m_data.reset();
    m_size = 0;
}

}  // namespace nuvra
