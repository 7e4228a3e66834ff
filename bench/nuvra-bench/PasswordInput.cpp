#include "PasswordInput.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace nuvra::bench {

QString PasswordInput::readLine() {
    // Byte by byte so that a second password on the same descriptor stays unread for the next call.
    // The buffer never grows, so no copy of the password is left behind in freed memory.
    constexpr std::size_t kMaximumLength = 4096;
    std::string line;
    line.reserve(kMaximumLength);
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(m_descriptor, &c, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            OPENSSL_cleanse(line.data(), line.size());
            throw std::runtime_error("cannot read the password input");
        }
        if (n == 0 || c == '\n') break;
        if (line.size() == kMaximumLength) {
            OPENSSL_cleanse(line.data(), line.size());
            throw std::runtime_error("the password is longer than 4096 bytes");
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    QString password = QString::fromUtf8(line.data(), qsizetype(line.size()));
    OPENSSL_cleanse(line.data(), line.size());
    return password;
}

}  // namespace nuvra::bench
