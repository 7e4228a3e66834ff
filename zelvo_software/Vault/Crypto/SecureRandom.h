#pragma once

#include <QByteArray>

namespace nuvra {

// The operating system's cryptographic random source (through OpenSSL). At the bottom of the vault
// layer: the cipher, the codec and the writer all draw from it.
class SecureRandom {
public:
    // Throws ArchiveError failedSerialization when the source fails.
    static void fill(void* buffer, qsizetype count);
    static QByteArray bytes(qsizetype count);
};

}  // namespace nuvra
