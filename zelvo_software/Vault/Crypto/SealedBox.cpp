/*
 * Refuses fewer than 28 bytes, so that the accessors of the returned view slice within its range.
 */
#include "Vault/Crypto/SealedBox.h"

#include "Vault/Crypto/AesGcmCipher.h"

namespace nuvra {

SealedBox SealedBox::fromCombined(QByteArrayView bytes) {
    if (bytes.size() < overhead) throw AesGcmCipher::error(AesGcmCipher::incorrectParameterSize);
    return SealedBox{bytes};
}

}  // namespace nuvra
