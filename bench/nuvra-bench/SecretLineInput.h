#pragma once

#include "Vault/SecureBytes.h"

namespace nuvra::bench {

// Reads one line of a file descriptor into wiped storage, byte by byte so that a following line stays
// unread; the line end ("\n", "\r\n") is dropped. At most 4,096 bytes. Throws std::runtime_error.
SecureBytes readSecretLine(int descriptor);

}  // namespace nuvra::bench
