#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace nuvra {

// The 84-byte hidden descriptor of an outer header: an AES-GCM box of "NVHDESC1", offset, length and
// 32 random bytes under the hidden password's descriptor key (KeyDerivation::descriptorKey), or 84
// random bytes when the vault has no hidden volume. The two cannot be told apart without the key.
class HiddenDescriptor {
public:
    // Where the hidden container lies, as its descriptor says.
    struct Location {
        quint64 offset = 0;
        quint64 length = 0;
        friend bool operator==(const Location&, const Location&) = default;
    };

    static QByteArray random();
    // Throws the system error "CryptoService.HiddenDescriptor" 2001 if the box is not 84 bytes.
    static QByteArray seal(QByteArrayView key, const Location& location);
    // The location, or nothing when the descriptor does not open with `key` or declares a length
    // too short for a container (never an error).
    static std::optional<Location> read(QByteArrayView descriptor, QByteArrayView key);
};

}  // namespace nuvra
