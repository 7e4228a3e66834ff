/*
 * Fills a fixed 4,096-byte buffer until a newline or the end of input, then returns a copy of just
 * the bytes used.
 */
#include "SecretLineInput.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace nuvra::bench {

SecureBytes readSecretLine(int descriptor) {
    constexpr qsizetype kMaximumLength = 4'096;
    SecureBytes line(kMaximumLength);
    qsizetype length = 0;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(descriptor, &c, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read the password input");
        }
        if (n == 0 || c == '\n') break;
        // Tested after the newline, so a line of exactly 4,096 bytes passes; a trailing "\r" still
        // counts towards the limit.
        if (length == kMaximumLength) throw std::runtime_error("the password is longer than 4096 bytes");
        line.data()[length++] = static_cast<std::uint8_t>(c);
    }
    if (length > 0 && line.data()[length - 1] == '\r') --length;
    return SecureBytes::copyOf(line.view().first(length));
}

}  // namespace nuvra::bench
