/*
 * Appends a container's parts to an open output handle while counting bytes, then reads the range
 * back to authenticate it. Growth goes through write, so the position, the container length and
 * the MAC range all follow from one counter. Header rewrites bypass that counter because they
 * replace bytes without lengthening the file.
 */
#include "Vault/Container/ContainerFileWriter.h"

#include "Core/CancellationToken.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/BackgroundRecordSealer.h"
#include "Vault/Container/ContainerFormat.h"
#include "Vault/Crypto/RecordSealer.h"

namespace nuvra {

// Counting starts at the handle's current offset, so a container can follow bytes already in the
// file and its offsets remain absolute.
ContainerFileWriter::ContainerFileWriter(FileHandle& output, QString sourcePath)
    : m_output(output), m_sourcePath(std::move(sourcePath)), m_position(quint64(output.offset())) {}

void ContainerFileWriter::write(QByteArrayView bytes) {
    m_output.write(bytes);
    m_position += quint64(bytes.size());
}

void ContainerFileWriter::writeHeader(QByteArrayView placeholder) {
    // Taken before write, which moves m_position past the header.
    m_headerOffset = m_position;
    m_headerLength = placeholder.size();
    write(placeholder);
}

quint64 ContainerFileWriter::writeEncryptedPayload(QByteArrayView encryptionKey, const PayloadProducer& produce) {
    // The lambda captures only the view, so the key bytes must outlive this call.
    return writeEncryptedPayload([encryptionKey] { return encryptionKey; }, produce);
}

quint64 ContainerFileWriter::writeEncryptedPayload(const std::function<QByteArrayView()>& encryptionKey,
                                                   const PayloadProducer& produce,
                                                   const std::function<void()>& stopped) {
    // The callback runs write on the sealing thread, so m_position is settled only once finish has
    // returned; produce must not write through this object meanwhile.
    BackgroundRecordSealer sealer(encryptionKey, [this](QByteArrayView records) { write(records); });
    try {
        produce([&sealer](QByteArrayView piece) { sealer.seal(piece); });
        return sealer.finish();
    } catch (...) {
        // The sealer is declared outside the try block and is still alive here, so stopped can end
        // a pending key derivation before the sealer's destructor has to wait for it.
        if (stopped) stopped();
        throw;
    }
}

QByteArray ContainerFileWriter::encryptPreviewCatalog(QByteArrayView catalogJSON, QByteArrayView encryptionKey) {
    if (catalogJSON.size() > ContainerFormat::maximumCatalogJSONLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    return AesGcmCipher(encryptionKey).seal(catalogJSON);
}

void ContainerFileWriter::replaceHeader(quint64 headerOffset, QByteArrayView placeholder, QByteArrayView replacement) {
    if (replacement.size() != placeholder.size()) throw ArchiveError(ArchiveError::invalidHeader);
    m_output.seek(headerOffset);
    m_output.write(replacement);
    m_output.seekToEnd();
}

void ContainerFileWriter::replaceHeader(QByteArrayView replacement) {
    if (replacement.size() != m_headerLength) throw ArchiveError(ArchiveError::invalidHeader);
    m_output.seek(m_headerOffset);
    m_output.write(replacement);
    m_output.seekToEnd();
}

void ContainerFileWriter::appendMAC(QByteArrayView macKey, qint64 pieceSize) {
    // The length is taken before the tag is appended, so the tag does not cover itself.
    appendMAC(m_headerOffset, containerLength(), macKey, pieceSize);
}

void ContainerFileWriter::appendMAC(quint64 from, quint64 length, QByteArrayView macKey, qint64 pieceSize) {
    Q_ASSERT(pieceSize > 0);
    FileHandle input = FileHandle::forReading(m_sourcePath);
    input.seek(from);
    ArchiveMessageAuthenticator mac(macKey);
    QByteArray piece(static_cast<qsizetype>(std::min<quint64>(static_cast<quint64>(pieceSize), length)),
                     Qt::Uninitialized);
    quint64 remaining = length;
    while (remaining != 0) {
        throwIfCancelled();
        // With full reads, 10,000,000 bytes in default pieces are read as 4,194,304, 4,194,304 and
        // 1,611,392.
        const qint64 wanted = static_cast<qint64>(std::min<quint64>(static_cast<quint64>(pieceSize), remaining));
        const qint64 count = input.read(piece.data(), wanted);
        // A short read is fine, as only count is subtracted; no bytes at all means the range
        // cannot be completed, and the loop would otherwise never end.
        if (count <= 0) throw ArchiveError(ArchiveError::invalidArchiveState);
        mac.update(QByteArrayView(piece.constData(), count));
        remaining -= static_cast<quint64>(count);
    }
    write(mac.finalizedCopy());
}

}  // namespace nuvra
