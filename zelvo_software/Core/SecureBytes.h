#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <memory>

namespace nuvra {

// A heap buffer for key and password bytes, overwritten with zeros (OPENSSL_cleanse) when it is
// wiped, reassigned or destroyed. Move-only, so a secret never gets an unwiped twin by accident.
class SecureBytes {
public:
    SecureBytes() = default;
    // `size` zero bytes.
    explicit SecureBytes(qsizetype size);
    // A wiped-on-destruction copy of `bytes`.
    static SecureBytes copyOf(QByteArrayView bytes);

    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    ~SecureBytes();

    std::uint8_t* data() noexcept { return m_data.get(); }
    const std::uint8_t* data() const noexcept { return m_data.get(); }
    qsizetype size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    QByteArrayView view() const noexcept { return {m_data.get(), m_size}; }

    // Copy of `count` bytes from `offset` (the range must lie inside the buffer).
    SecureBytes mid(qsizetype offset, qsizetype count) const;

    // Zeroes the bytes and releases the buffer; the object is then empty.
    void wipe() noexcept;

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    qsizetype m_size = 0;
};

}  // namespace nuvra
