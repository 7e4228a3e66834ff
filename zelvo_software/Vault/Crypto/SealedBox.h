#pragma once

#include <QByteArrayView>

namespace nuvra {

// An AES-256-GCM box in combined form, nonce (12) | ciphertext | tag (16), viewed in place: the
// bytes stay wherever they were read (often a slice of a larger buffer) and must outlive the view.
struct SealedBox {
    static constexpr qsizetype nonceLength = 12;
    static constexpr qsizetype tagLength = 16;
    static constexpr qsizetype overhead = nonceLength + tagLength;

    QByteArrayView combined;

    QByteArrayView nonce() const noexcept { return combined.first(nonceLength); }
    QByteArrayView ciphertext() const noexcept { return combined.sliced(nonceLength, combined.size() - overhead); }
    QByteArrayView tag() const noexcept { return combined.last(tagLength); }

    // Throws the cipher's incorrect-parameter-size error (AesGcmCipher) for fewer than 28 bytes.
    static SealedBox fromCombined(QByteArrayView bytes);
};

}  // namespace nuvra
