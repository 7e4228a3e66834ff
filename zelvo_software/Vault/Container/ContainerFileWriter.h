#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace nuvra {

class FileHandle;

// Writes one container into its file: the writing stages (record sealer, catalog box, header
// rewrite, trailer) over an output handle that it does not own and never closes.
//
// Order for one container: writeHeader (the placeholder); writeEncryptedPayload; seal the catalog
// with encryptPreviewCatalog; replaceHeader with the final header; write the catalog box;
// appendMAC over header + records + catalog box; synchronize and close (the owner of the handle).
// The writer tracks the offsets itself: where the header began and where the file ends.
class ContainerFileWriter {
public:
    // Piece size of the ZIP stream and of the MAC read-back.
    static constexpr qint64 chunkSize = 4'194'304;

    using PieceConsumer = std::function<void(QByteArrayView piece)>;
    // Runs the ZIP writer, calling the consumer once for every piece of output, in stream order.
    using PayloadProducer = std::function<void(const PieceConsumer& consume)>;

    // `output` writes at the end of the file (except inside replaceHeader); `sourcePath` is the
    // same file, reopened for reading by appendMAC.
    ContainerFileWriter(FileHandle& output, QString sourcePath);

    FileHandle& output() noexcept { return m_output; }
    const QString& sourcePath() const noexcept { return m_sourcePath; }

    // Appends bytes at the current position.
    void write(QByteArrayView bytes);
    // Appends the container's (placeholder) header and remembers where it starts.
    void writeHeader(QByteArrayView placeholder);
    // Bytes in the file so far: the offset of the next write.
    quint64 position() const noexcept { return m_position; }
    // Offset of the header written by writeHeader, and bytes from there to the end of the file.
    quint64 headerOffset() const noexcept { return m_headerOffset; }
    quint64 containerLength() const noexcept { return m_position - m_headerOffset; }

    // Seals every piece that `produce` hands over as one record and writes it. Returns the record
    // region length (sum of 4 + L). Throws cancellation, failedSerialization, file errors, and
    // whatever `produce` throws.
    quint64 writeEncryptedPayload(QByteArrayView encryptionKey, const PayloadProducer& produce);
    // The same with sealing and writing on a thread of their own, overlapping `produce`; `encryptionKey`
    // is called there once, before the first record, and may wait for the key's derivation. When the payload
    // stops early (a failure, a cancellation), `stopped` runs on this thread before the sealing thread is let
    // go of, which may wait for that derivation.
    quint64 writeEncryptedPayload(const std::function<QByteArrayView()>& encryptionKey, const PayloadProducer& produce,
                                  const std::function<void()>& stopped = {});

    // The catalog box (JSON length + 28 bytes); nothing is written. JSON longer than
    // ContainerFormat::maximumCatalogJSONLength is extractionLimitExceeded.
    static QByteArray encryptPreviewCatalog(QByteArrayView catalogJSON, QByteArrayView encryptionKey);

    // Overwrites the placeholder at `headerOffset` and returns to the end of the file. A
    // replacement of another length is invalidHeader and leaves the file untouched.
    void replaceHeader(quint64 headerOffset, QByteArrayView placeholder, QByteArrayView replacement);
    // The same for the header written by writeHeader.
    void replaceHeader(QByteArrayView replacement);

    // HMAC-SHA-512 over `length` bytes of the file from `from`, read back in `pieceSize` pieces with
    // a cancellation test per piece; appends the 64-byte tag. A range past the end of the file is
    // invalidArchiveState and appends nothing.
    void appendMAC(quint64 from, quint64 length, QByteArrayView macKey, qint64 pieceSize = chunkSize);
    // The trailer over everything from the header written by writeHeader to the end of the file.
    void appendMAC(QByteArrayView macKey, qint64 pieceSize = chunkSize);

private:
    FileHandle& m_output;
    QString m_sourcePath;
    quint64 m_position = 0;
    quint64 m_headerOffset = 0;
    qsizetype m_headerLength = 0;
};

}  // namespace nuvra
