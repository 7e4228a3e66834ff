#include "Vault/Crypto/RecordSealer.h"

#include <QtEndian>

#include "Core/CancellationToken.h"

namespace nuvra {

namespace {

// Records are passed on once this much has gathered; a 4 MiB record goes out in one write.
constexpr qsizetype kFlushThreshold = 1 << 20;
constexpr qsizetype kLengthFieldSize = 4;

}  // namespace

RecordSealer::RecordSealer(QByteArrayView encryptionKey, Sink sink)
    : m_cipher(encryptionKey), m_sink(std::move(sink)) {}

void RecordSealer::seal(QByteArrayView piece) {
    throwIfCancelled();
    // A longer piece would make a record that no reader accepts.
    do {
        const QByteArrayView part = piece.first(std::min(piece.size(), maximumPieceLength));
        sealRecord(part);
        piece = piece.sliced(part.size());
    } while (!piece.isEmpty());
}

void RecordSealer::sealRecord(QByteArrayView piece) {
    const qsizetype boxLength = piece.size() + SealedBox::overhead;
    const qsizetype start = m_pending.size();
    m_pending.resize(start + kLengthFieldSize + boxLength);
    char* record = m_pending.data() + start;
    qToLittleEndian(static_cast<quint32>(boxLength), record);
    m_cipher.seal(piece, record + kLengthFieldSize);
    m_sealedLength += static_cast<quint64>(kLengthFieldSize + boxLength);
    if (m_pending.size() >= kFlushThreshold) flush();
}

void RecordSealer::flush() {
    if (m_pending.isEmpty()) return;
    m_sink(m_pending);
    // Keeps the capacity: the next records are sealed into the same buffer.
    m_pending.resize(0);
}

}  // namespace nuvra
