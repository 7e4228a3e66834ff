#pragma once

#include "Vault/SecureBytes.h"

namespace nuvra::bench {

// Reads passwords, one per line, from a file descriptor (standard input by default), so that they never
// appear on a command line or in the process list. The bytes go straight into wiped storage, unchanged:
// whether they are UTF-8 is the vault writer's check.
class PasswordInput {
public:
    explicit PasswordInput(int descriptor) : m_descriptor(descriptor) {}

    // The next line without its line end; nothing read at the end of the input gives empty bytes.
    // Throws std::runtime_error when the descriptor cannot be read or the line is over 4096 bytes.
    SecureBytes readLine();

private:
    int m_descriptor;
};

}  // namespace nuvra::bench
