/*
 * Walks a region of length-prefixed boxes until its byte count is used up. openRegion and
 * authenticateRegion share readRecord, which checks the framing and feeds the MAC; the first then
 * decrypts each box and hands on the plaintext, the second only shows the box to an observer. The
 * MAC is fed here but not finished or compared, which is left to its owner. A box under 28 bytes
 * passes authenticateRegion, while openRegion refuses it.
 */
#include "Vault/Crypto/RecordOpener.h"

#include <openssl/crypto.h>

#include <QtEndian>

#include "Core/CancellationToken.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Container/ContainerFormat.h"

namespace nuvra {

namespace {

constexpr qsizetype kLengthFieldSize = 4;

void readExactly(const RecordOpener::Source& source, char* into, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        // A source may return less than asked, so the rest is asked for again; an end of input
        // before the count is reached is an error.
        const qint64 n = source(into + done, count - done);
        if (n <= 0) throw ArchiveError(ArchiveError::invalidArchiveState);
        done += n;
    }
}

}  // namespace

RecordOpener::RecordOpener(QByteArrayView encryptionKey, ArchiveMessageAuthenticator& mac)
    : m_cipher(encryptionKey), m_mac(mac) {}

RecordOpener::~RecordOpener() {
    if (!m_box.isEmpty()) OPENSSL_cleanse(m_box.data(), static_cast<size_t>(m_box.size()));
}

namespace {

// Reads the next record of the region into `box`, feeds its length field and box to the MAC and
// returns the box length. Nothing is allocated for a length the region cannot hold.
quint32 readRecord(const RecordOpener::Source& source, quint64& remaining, ArchiveMessageAuthenticator& mac,
                   QByteArray& box) {
    if (remaining < kLengthFieldSize) throw ArchiveError(ArchiveError::invalidArchiveState);
    char lengthField[kLengthFieldSize];
    readExactly(source, lengthField, kLengthFieldSize);
    remaining -= kLengthFieldSize;
    const quint32 boxLength = qFromLittleEndian<quint32>(lengthField);
    // If 100 bytes remain before the length field, 96 remain after it: a box of 96 ends the region
    // exactly and one of 97 is refused.
    if (boxLength == 0 || boxLength > ContainerFormat::maximumRecordBoxLength || boxLength > remaining)
        throw ArchiveError(ArchiveError::invalidArchiveState);

    // The buffer grows but does not shrink, so it may be longer than this box. Callers must go by
    // the returned length, not by box.size().
    if (box.size() < static_cast<qsizetype>(boxLength)) box.resize(boxLength);
    readExactly(source, box.data(), boxLength);
    remaining -= boxLength;
    mac.update(QByteArrayView(lengthField, kLengthFieldSize));
    // The MAC covers the sealed bytes, so it must be fed before openRegion decrypts over them.
    mac.update(QByteArrayView(box.constData(), boxLength));
    return boxLength;
}

}  // namespace

void RecordOpener::openRegion(const Source& source, quint64 regionLength, const Consumer& consume) {
    quint64 remaining = regionLength;
    while (true) {
        throwIfCancelled();
        if (remaining == 0) return;
        const quint32 boxLength = readRecord(source, remaining, m_mac, m_box);
        const QByteArrayView box(m_box.constData(), boxLength);

        // Opened in place: the plaintext takes the ciphertext's bytes.
        const SealedBox sealed = SealedBox::fromCombined(box);
        // For a box of 100 bytes the plaintext is the 72 bytes from offset 12, and the tag starts
        // at 84.
        char* plaintext = m_box.data() + SealedBox::nonceLength;
        m_cipher.open(sealed, plaintext);
        ++m_recordCount;
        // The view points into m_box, which the next record overwrites: a consumer that needs the
        // bytes later must copy them.
        consume(QByteArrayView(plaintext, sealed.ciphertext().size()));
    }
}

void RecordOpener::authenticateRegion(const Source& source, quint64 regionLength, ArchiveMessageAuthenticator& mac,
                                      QByteArray& buffer, const BoxObserver& observe) {
    quint64 remaining = regionLength;
    while (true) {
        throwIfCancelled();
        if (remaining == 0) return;
        // The offset is that of the box, past its length field. In a region of 200 bytes the first
        // box is at 4; if it is 60 long, 136 bytes remain and the second is at 68.
        const quint64 boxOffset = regionLength - remaining + kLengthFieldSize;
        const quint32 boxLength = readRecord(source, remaining, mac, buffer);
        if (observe) observe(boxOffset, QByteArrayView(buffer.constData(), boxLength));
    }
}

}  // namespace nuvra
