#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

#include "Vault/Crypto/AesGcmCipher.h"

namespace nuvra {

class ArchiveMessageAuthenticator;

// The reading counterpart of RecordSealer: walks a record region, feeds each 4-byte length and box
// to the container's running MAC before opening the box, and hands each plaintext on in order.
// A record's plaintext proves only that record; order and completeness are proven by the trailer.
class RecordOpener {
public:
    // Reads up to `count` bytes into `into`; returns how many were read (0 at the end of the input).
    using Source = std::function<qint64(char* into, qint64 count)>;
    using Consumer = std::function<void(QByteArrayView plaintext)>;

    RecordOpener(QByteArrayView encryptionKey, ArchiveMessageAuthenticator& mac);
    // The last record's plaintext is wiped from the buffer.
    ~RecordOpener();
    RecordOpener(const RecordOpener&) = delete;
    RecordOpener& operator=(const RecordOpener&) = delete;

    // Reads exactly `regionLength` bytes of records from `source`. Tests cancellation before each
    // record. Throws ArchiveError invalidArchiveState for a region that does not tile into records
    // of 1 to 33,554,432 bytes, and the cipher's size and authentication errors for a box that
    // is too short or does not open.
    void openRegion(const Source& source, quint64 regionLength, const Consumer& consume);

    // Walks a record region by the same rules and feeds every length and box to `mac`, opening
    // nothing: the integrity check that needs no key but the MAC key. `buffer` holds one box at a time
    // and is reused across calls. `observe`, when given, sees each box and its offset in the region.
    using BoxObserver = std::function<void(quint64 boxOffset, QByteArrayView box)>;
    static void authenticateRegion(const Source& source, quint64 regionLength, ArchiveMessageAuthenticator& mac,
                                   QByteArray& buffer, const BoxObserver& observe = {});

    // Number of records opened so far.
    quint64 recordCount() const noexcept { return m_recordCount; }

private:
    AesGcmCipher m_cipher;
    ArchiveMessageAuthenticator& m_mac;
    QByteArray m_box;
    quint64 m_recordCount = 0;
};

}  // namespace nuvra
