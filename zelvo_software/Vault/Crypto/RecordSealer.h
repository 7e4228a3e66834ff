#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Container/ContainerFormat.h"

namespace nuvra {

// The stage the ZIP writer hands its pieces to: each piece becomes one record,
// u32 box length L | nonce 12 | ciphertext | tag 16, passed in order to the stage below.
// Small records are gathered into writes of about 1 MiB (a tree of tiny files gives 100,000 records).
class RecordSealer {
public:
    using Sink = std::function<void(QByteArrayView)>;

    // Largest piece in one record; longer pieces are split so that readers accept every record.
    static constexpr qsizetype maximumPieceLength = ContainerFormat::maximumRecordPieceLength;

    RecordSealer(QByteArrayView encryptionKey, Sink sink);

    // Tests cancellation, then seals `piece` (an empty piece still becomes a 32-byte record).
    void seal(QByteArrayView piece);
    // Passes on the records still held back. Call once after the last piece.
    void flush();
    // Bytes of record region produced so far: the sum of 4 + L.
    quint64 sealedLength() const noexcept { return m_sealedLength; }

private:
    void sealRecord(QByteArrayView piece);

    AesGcmCipher m_cipher;
    Sink m_sink;
    QByteArray m_pending;
    quint64 m_sealedLength = 0;
};

}  // namespace nuvra
