#pragma once

// A vault written as the packaging writer lays one out, without gtest, so that the benchmark programs
// write theirs the same way as the tests.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <optional>

#include "FileService/Files/FileHandle.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Crypto/CryptoService.h"

namespace nuvra::testing {

inline constexpr Argon2idParameters kFastParameters = Argon2idParameters::cheapest();

// Writes the ZIP stream `zip` as a vault keyed like the writer does, with `catalogJSON` sealed as its
// catalog, or declaring none when it is absent.
inline void writeVaultWithCatalog(const QString& path, const QByteArray& zip, const QString& password,
                                  const std::optional<QByteArray>& catalogJSON) {
    const std::optional<QString> keyfile;
    const QByteArray salt = CryptoService::randomBytes(CryptoService::saltLength);
    const ContainerKeys keys =
        CryptoService::deriveContainerKeys(password, keyfile, CryptoService::formatVersion, salt, kFastParameters);
    FileHandle output = FileHandle::createForWriting(path);
    ContainerFileWriter writer(output, path);
    CryptoService::HeaderFields fields;
    fields.salt = salt;
    fields.parameters = kFastParameters;
    const QByteArray placeholder = CryptoService::makeHeader(fields);
    writer.write(placeholder);
    const quint64 payloadLength =
        writer.writeEncryptedPayload(keys.encryptionKey.view(), [&](const ContainerFileWriter::PieceConsumer& consume) {
            for (qsizetype at = 0; at < zip.size(); at += 100'000)
                consume(QByteArrayView(zip).sliced(at, std::min<qsizetype>(100'000, zip.size() - at)));
        });
    const QByteArray box = catalogJSON
                               ? ContainerFileWriter::encryptPreviewCatalog(*catalogJSON, keys.encryptionKey.view())
                               : QByteArray();
    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = quint32(box.size());
    const QByteArray header = CryptoService::makeHeader(fields);
    writer.replaceHeader(0, placeholder, header);
    writer.write(box);
    writer.appendMAC(0, quint64(header.size()) + payloadLength + quint64(box.size()), keys.macKey.view());
    output.synchronize();
}

}  // namespace nuvra::testing
