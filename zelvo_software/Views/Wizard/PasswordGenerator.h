#pragma once

// Generated passwords: uniform over an alphabet by rejection sampling on the system's secure random
// source, so no symbol is favoured by a modulo bias.

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Core/SecureBytes.h"

namespace nuvra {

// The generator's 72 symbols: a-z, A-Z, 0-9 and ! @ # $ % ^ & * - _.
QByteArrayView passwordAlphabet();
inline constexpr int kGeneratedPasswordLength = 24;

// Fills the buffer with secure random bytes; false when the source fails.
using SecureRandomSource = std::function<bool(std::uint8_t* bytes, std::size_t count)>;
// getrandom(2), retried on interruption.
SecureRandomSource systemRandomSource();

// `length` symbols of `alphabet` (single-byte symbols). Empty without drawing for a length of 0 or
// less, an empty alphabet or one of more than 256 symbols. Throws SystemError("Security.Random") with
// the text "Güvenli rastgele sayı üretilemedi." when the source fails; nothing partial escapes.
SecureBytes makeSecurePassword(int length, QByteArrayView alphabet,
                               const SecureRandomSource& random = systemRandomSource());

// The greatest accepted byte for an alphabet of `size` symbols: (256 / size) * size - 1.
int rejectionLimit(int size);

}  // namespace nuvra
