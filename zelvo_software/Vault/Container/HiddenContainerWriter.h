#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "Models/SettingsEnums.h"
#include "Models/Argon2idParameters.h"
#include "Vault/Container/ContainerFileWriter.h"

namespace nuvra {

struct ContainerKeys;

// What writing a hidden container produced.
struct HiddenContainerWriteResult {
    quint64 encryptedPayloadLength = 0;  // record region
    quint32 previewCatalogLength = 0;    // catalog box
    quint64 containerLength = 0;         // the whole file, trailer included
};

// Writes a complete hidden container (header with no hint and a random descriptor, records,
// catalog box, trailer) into its own file, to be appended after the outer trailer.
class HiddenContainerWriter {
public:
    // Streams the hidden volume's ZIP pieces into the consumer and returns its catalog as JSON.
    using PayloadWriter = std::function<QByteArray(const ContainerFileWriter::PieceConsumer& consume)>;

    // `path` is created (replaced if present) with mode 0600 and synchronized when done. `salt` is the
    // hidden container's own 32-byte salt, `keys` its keys. Throws SystemError "ArchiveEngine.Pack" 2
    // when the file cannot be created, invalidHeader for a bad salt or parameters, and the failures
    // of the writing stages and of `writePayload`. A failure leaves the partial file to the caller.
    static HiddenContainerWriteResult write(const QString& path, CompressionLevel compression, QByteArrayView salt,
                                            const ContainerKeys& keys, const Argon2idParameters& parameters,
                                            const PayloadWriter& writePayload,
                                            qint64 chunkSize = ContainerFileWriter::chunkSize);
    // The same with keys still being derived: `keys` is first called on the sealing thread when the first
    // records are sealed (it may block), so reading and compressing the volume overlap the derivation. The
    // keys it returns must stay valid until write() returns.
    using KeySource = std::function<const ContainerKeys&()>;
    static HiddenContainerWriteResult write(const QString& path, CompressionLevel compression, QByteArrayView salt,
                                            const KeySource& keys, const Argon2idParameters& parameters,
                                            const PayloadWriter& writePayload,
                                            qint64 chunkSize = ContainerFileWriter::chunkSize);
};

}  // namespace nuvra
