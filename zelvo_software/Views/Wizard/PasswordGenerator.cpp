/*
 * Draws password symbols evenly from an alphabet. makeSecurePassword pulls random bytes in batches
 * from the source it is given, drops those above rejectionLimit and reduces the rest modulo the
 * alphabet size.
 */
#include "Views/Wizard/PasswordGenerator.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "Core/Localization.h"
#include "Core/SystemError.h"

namespace nuvra {

QByteArrayView passwordAlphabet() {
    static constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*-_";
    // sizeof counts the literal's closing zero byte; without the minus 1 it would become a symbol.
    return QByteArrayView(symbols, sizeof(symbols) - 1);
}

SecureRandomSource systemRandomSource() {
    return [](std::uint8_t* bytes, std::size_t count) {
        std::size_t filled = 0;
        while (filled < count) {
            // getrandom may deliver fewer bytes than asked, so the loop goes on from where the
            // last call stopped.
            const ssize_t got = getrandom(bytes + filled, count - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            filled += std::size_t(got);
        }
        return true;
    };
}

// For 72 symbols: 256 / 72 = 3, so the limit is 215 and each symbol owns exactly three bytes; 216
// to 255 would favour the first 40.
int rejectionLimit(int size) { return (256 / size) * size - 1; }

SecureBytes makeSecurePassword(int length, QByteArrayView alphabet, const SecureRandomSource& random) {
    const int n = int(alphabet.size());
    if (length <= 0 || n == 0 || n > 256) return {};
    const int limit = rejectionLimit(n);
    SecureBytes result(length);
    // Bytes are drawn in small batches; each is accepted or rejected on its own, exactly as if drawn
    // one at a time, and the batch is wiped before it goes.
    SecureBytes batch(32);
    // Starting at the end of the batch forces a draw on the first pass.
    qsizetype used = batch.size();
    int written = 0;
    while (written < length) {
        if (used == batch.size()) {
            if (!random(batch.data(), std::size_t(batch.size()))) {
                result.wipe();
                throw SystemError(QStringLiteral("Security.Random"), -1,
                                  localized(NUVRA_TEXT("Güvenli rastgele sayı üretilemedi.")));
            }
            used = 0;
        }
        const int byte = batch.data()[used++];
        if (byte > limit) continue;
        result.data()[written++] = std::uint8_t(alphabet[byte % n]);
    }
    return result;
}

}  // namespace nuvra
