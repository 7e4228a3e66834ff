#pragma once

#include <QString>

namespace nuvra::bench {

// Reads passwords, one per line, from a file descriptor (standard input by default), so that they never
// appear on a command line or in the process list.
class PasswordInput {
public:
    explicit PasswordInput(int descriptor) : m_descriptor(descriptor) {}

    // The next line without its line end; nothing read at the end of the input gives an empty text.
    // Throws std::runtime_error when the descriptor cannot be read.
    QString readLine();

private:
    int m_descriptor;
};

}  // namespace nuvra::bench
