/*
 * Builds a hidden container front to back and then goes back once to the header. A provisional
 * header goes out first, the payload is sealed behind it, and when both lengths are known the
 * header is replaced before the catalog box and trailer are appended. The keys come through a
 * callable, so the overload that takes finished keys shares the same path as the one whose keys
 * are still being derived.
 */
#include "Vault/Container/HiddenContainerWriter.h"

#include <limits>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/Container/HeaderCodec.h"

namespace nuvra {

HiddenContainerWriteResult HiddenContainerWriter::write(const QString& path, CompressionLevel compression,
                                                        QByteArrayView salt, const ContainerKeys& keys,
                                                        const Argon2idParameters& parameters,
                                                        const PayloadWriter& writePayload, qint64 chunkSize) {
    // The spelled-out return type matters: without it the lambda would return a copy, and the
    // reference handed on by KeySource would dangle.
    return write(
        path, compression, salt, [&keys]() -> const ContainerKeys& { return keys; }, parameters, writePayload,
        chunkSize);
}

HiddenContainerWriteResult HiddenContainerWriter::write(const QString& path, CompressionLevel compression,
                                                        QByteArrayView salt, const KeySource& keySource,
                                                        const Argon2idParameters& parameters,
                                                        const PayloadWriter& writePayload, qint64 chunkSize) {
    FileHandle output;
    try {
        output = FileHandle::createForWriting(path);
    } catch (const SystemError&) {
        throw SystemError(QStringLiteral("ArchiveEngine.Pack"), 2,
                          localized("Geçici şifreli kapsayıcı oluşturulamadı."));
    }
    ContainerFileWriter writer(output, path);

    // No hint and no hidden password: the descriptor slot gets random bytes in both headers.
    HeaderCodec::Fields fields;
    fields.compression = compression;
    fields.salt = salt.toByteArray();
    fields.parameters = parameters;
    // Both lengths are still zero here. This header holds the place that replaceHeader fills
    // later, so nothing that changes the header's size may be altered in `fields` in between.
    writer.writeHeader(HeaderCodec::make(fields));

    QByteArray catalogJSON;
    const quint64 payloadLength = writer.writeEncryptedPayload(
        [&keySource] { return keySource().encryptionKey.view(); },
        [&](const ContainerFileWriter::PieceConsumer& consume) { catalogJSON = writePayload(consume); });
    // The source is asked again once the payload is written, so it must bear repeated calls.
    const ContainerKeys& keys = keySource();
    const QByteArray catalogBox = ContainerFileWriter::encryptPreviewCatalog(catalogJSON, keys.encryptionKey.view());
    // Checked before the narrowing casts below: a box of 4,294,967,296 bytes would be recorded as
    // length 0, which readers take to mean that there is no catalog.
    if (static_cast<quint64>(catalogBox.size()) > std::numeric_limits<quint32>::max())
        throw ArchiveError(ArchiveError::invalidArchiveState);

    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = static_cast<quint32>(catalogBox.size());
    writer.replaceHeader(HeaderCodec::make(fields));
    writer.write(catalogBox);
    // Must follow the header replacement and the catalog box, because verification feeds the final
    // header, the records and that box to the MAC before it reads the trailer.
    writer.appendMAC(keys.macKey.view(), chunkSize);

    HiddenContainerWriteResult result;
    result.encryptedPayloadLength = payloadLength;
    result.previewCatalogLength = static_cast<quint32>(catalogBox.size());
    result.containerLength = writer.containerLength();
    output.synchronize();
    output.closeIgnoringErrors();
    return result;
}

}  // namespace nuvra
