/*
 * Accepts combined sealed bytes only when they are at least the overhead long.
 */
#include "Vault/SealedBox.h"

#include "Vault/AesGcmCipher.h"

namespace nuvra {

SealedBox SealedBox::fromCombined(QByteArrayView bytes) {
    if (bytes.size() < overhead) throw AesGcmCipher::error(AesGcmCipher::incorrectParameterSize);
    return SealedBox{bytes};
}

}  // namespace nuvra
