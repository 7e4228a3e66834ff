/*
 * Fills memory with random bytes from OpenSSL, throwing if any draw fails.
 */
#include "Vault/Crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

#include "Models/ArchiveError.h"

namespace nuvra {

void SecureRandom::fill(void* buffer, qsizetype count) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        // RAND_bytes takes an int length, so a larger count is drawn in several calls.
        const int piece = static_cast<int>(std::min<qsizetype>(count, INT_MAX));
        if (RAND_bytes(out, piece) != 1) throw ArchiveError(ArchiveError::failedSerialization);
        out += piece;
        count -= piece;
    }
}

QByteArray SecureRandom::bytes(qsizetype count) {
    Q_ASSERT(count >= 0);
    // Zeroing is skipped because fill either writes each byte or throws.
    QByteArray bytes(count, Qt::Uninitialized);
    fill(bytes.data(), count);
    return bytes;
}

}  // namespace nuvra
