/*
 * Reads a region of length-prefixed sealed records from a pull source and hands each plaintext to
 * a consumer. The MAC is only updated here, not finished or compared, so the consumer receives
 * plaintext before any verdict on the whole region.
 */
#include "Vault/RecordOpener.h"

#include <openssl/crypto.h>

#include <QtEndian>

#include "Core/CancellationToken.h"
#include "Models/ArchiveError.h"
#include "Vault/ArchiveMessageAuthenticator.h"
#include "Vault/ContainerFormat.h"

namespace nuvra {

namespace {

constexpr qsizetype kLengthFieldSize = 4;

// Loops because a source may return fewer bytes than asked; zero or a negative count before the
// end means truncated or failed input.
void readExactly(const RecordOpener::Source& source, char* into, qint64 count) {
    qint64 done = 0;
    while (done < count) {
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

void RecordOpener::openRegion(const Source& source, quint64 regionLength, const Consumer& consume) {
    quint64 remaining = regionLength;
    while (true) {
        throwIfCancelled();
        if (remaining == 0) return;
        // One to three bytes left cannot hold a length field: a region of 46 with a box of 40
        // leaves 46 - 4 - 40 = 2 and is refused.
        if (remaining < kLengthFieldSize) throw ArchiveError(ArchiveError::invalidArchiveState);

        char lengthField[kLengthFieldSize];
        readExactly(source, lengthField, kLengthFieldSize);
        remaining -= kLengthFieldSize;
        const quint32 boxLength = qFromLittleEndian<quint32>(lengthField);
        // Checked against the region before anything is allocated for it.
        if (boxLength == 0 || boxLength > ContainerFormat::maximumRecordBoxLength || boxLength > remaining)
            throw ArchiveError(ArchiveError::invalidArchiveState);

        // The buffer grows but never shrinks, so the box is bounded by boxLength and not by the
        // buffer's size.
        if (m_box.size() < static_cast<qsizetype>(boxLength)) m_box.resize(boxLength);
        readExactly(source, m_box.data(), boxLength);
        remaining -= boxLength;
        const QByteArrayView box(m_box.constData(), boxLength);
        // The MAC must take the ciphertext before open() overwrites it.
        m_mac.update(QByteArrayView(lengthField, kLengthFieldSize));
        m_mac.update(box);

        // Opened in place: the plaintext takes the ciphertext's bytes.
        const SealedBox sealed = SealedBox::fromCombined(box);
        char* plaintext = m_box.data() + SealedBox::nonceLength;
        m_cipher.open(sealed, plaintext);
        ++m_recordCount;
        // The view points into the reused buffer, so it holds only until the next record is read.
        consume(QByteArrayView(plaintext, sealed.ciphertext().size()));
    }
}

}  // namespace nuvra
