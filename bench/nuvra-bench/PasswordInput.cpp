#include "PasswordInput.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "Core/SystemError.h"
#include "Vault/Crypto/KeyDerivation.h"

namespace nuvra::bench {

SecureBytes PasswordInput::readLine() {
    // Byte by byte so that a second password on the same descriptor stays unread for the next call.
    // The buffer is wiped storage of fixed size, so no copy of the password is left in freed memory.
    constexpr qsizetype kMaximumLength = KeyDerivation::maximumPasswordInputLength;
    SecureBytes line(kMaximumLength);
    qsizetype length = 0;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(m_descriptor, &c, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read the password input");
        }
        if (n == 0 || c == '\n') break;
        if (length == kMaximumLength) throw KeyDerivation::overlongPassword();
        line.data()[length++] = static_cast<std::uint8_t>(c);
    }
    if (length > 0 && line.data()[length - 1] == '\r') --length;
    return line.mid(0, length);
}

}  // namespace nuvra::bench
