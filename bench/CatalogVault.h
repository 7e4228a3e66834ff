#pragma once

// A vault whose sealed catalog is `catalogJSON`, over a token payload, keyed at the cheapest Argon2id cost so a
// tool's figure is the reading's own work, not the key derivation. Shared by the benchmark programs.

#include <QByteArray>
#include <QString>
#include <optional>

#include "FileService/Files/FileHandle.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Crypto/CryptoService.h"

namespace nuvra::bench {

inline void writeCatalogVault(const QString& path, const QString& password, const QByteArray& catalogJSON) {
    const Argon2idParameters parameters{32'768, 2, 1};
    const QByteArray salt = CryptoService::randomBytes(CryptoService::saltLength);
    const ContainerKeys keys =
        CryptoService::deriveContainerKeys(password, std::nullopt, CryptoService::formatVersion, salt, parameters);
    FileHandle output = FileHandle::createForWriting(path);
    ContainerFileWriter writer(output, path);
    CryptoService::HeaderFields fields;
    fields.salt = salt;
    fields.parameters = parameters;
    const QByteArray placeholder = CryptoService::makeHeader(fields);
    writer.write(placeholder);
    const quint64 payloadLength = writer.writeEncryptedPayload(
        keys.encryptionKey.view(), [](const ContainerFileWriter::PieceConsumer& consume) { consume("zip"); });
    const QByteArray box = ContainerFileWriter::encryptPreviewCatalog(catalogJSON, keys.encryptionKey.view());
    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = quint32(box.size());
    const QByteArray header = CryptoService::makeHeader(fields);
    writer.replaceHeader(0, placeholder, header);
    writer.write(box);
    writer.appendMAC(0, quint64(header.size()) + payloadLength + quint64(box.size()), keys.macKey.view());
    output.synchronize();
}

}  // namespace nuvra::bench
