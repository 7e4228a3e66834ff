#pragma once

// Small helpers shared by the vault container tests: fixed keys, a container written through the
// real writing stages, and a reader that walks it the way the volume readers do.

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/Crypto/RecordOpener.h"
#include "support/ArchiveErrors.h"
#include "support/CatalogVaultWriter.h"
#include "support/TestFiles.h"

namespace nuvra::testing {

// Fixed keys, so that tests of the stages do not pay for Argon2id.
inline ContainerKeys fixedKeys(char seed = 'k') {
    QByteArray encryption(32, seed);
    QByteArray mac(64, static_cast<char>(seed + 1));
    return ContainerKeys{SecureBytes::copyOf(encryption), SecureBytes::copyOf(mac)};
}

using testsupport::readFile;
using testsupport::writeFile;

struct ContainerLayout {
    quint64 headerOffset = 0;
    qsizetype headerLength = 0;
    quint64 payloadLength = 0;
    quint32 catalogLength = 0;
};

// A hidden volume to announce in the outer descriptor: its password and its container's length. The
// container itself is appended by the caller right after the outer trailer.
struct HiddenAnnouncement {
    QString password;
    quint64 length = 0;
};

// Writes carrier | container into `path` through the writing stages: placeholder, records, catalog,
// final header, MAC. Each entry of `pieces` becomes one record.
inline ContainerLayout writeContainer(const QString& path, const ContainerKeys& keys, const QList<QByteArray>& pieces,
                                      QByteArrayView catalogJSON, QByteArrayView carrier = {},
                                      std::optional<QString> hint = std::nullopt,
                                      std::optional<HiddenAnnouncement> hidden = std::nullopt) {
    FileHandle output = FileHandle::createForWriting(path);
    ContainerFileWriter writer(output, path);
    writer.write(carrier);

    CryptoService::HeaderFields fields;
    fields.compression = CompressionLevel::max;
    fields.salt = QByteArray(32, 's');
    fields.hint = hint;
    fields.parameters = kFastParameters;
    if (hidden) {
        fields.hiddenPassword = hidden->password;
        fields.hiddenLength = hidden->length;
    }
    const QByteArray placeholder = CryptoService::makeHeader(fields);
    writer.write(placeholder);
    const quint64 payloadLength =
        writer.writeEncryptedPayload(keys.encryptionKey.view(), [&](const ContainerFileWriter::PieceConsumer& consume) {
            for (const QByteArray& piece : pieces) consume(piece);
        });
    const QByteArray box = ContainerFileWriter::encryptPreviewCatalog(catalogJSON, keys.encryptionKey.view());
    fields.mainDataLength = payloadLength;
    fields.previewCatalogLength = static_cast<quint32>(box.size());
    if (hidden) fields.hiddenOffset = carrier.size() + placeholder.size() + payloadLength + box.size() + 64;
    const QByteArray finalHeader = CryptoService::makeHeader(fields);
    writer.replaceHeader(carrier.size(), placeholder, finalHeader);
    writer.write(box);
    writer.appendMAC(carrier.size(), finalHeader.size() + payloadLength + box.size(), keys.macKey.view());
    output.synchronize();
    return {static_cast<quint64>(carrier.size()), finalHeader.size(), payloadLength, fields.previewCatalogLength};
}

struct OpenedContainer {
    QByteArray payload;
    QByteArray catalogBox;
    quint64 recordCount = 0;
};

// Reads the container at `headerOffset` of `file` the way a volume reader does: the MAC over
// header, records and catalog box, every record opened, the trailer compared in constant time.
inline OpenedContainer openContainer(QByteArrayView file, qsizetype headerOffset, const ContainerKeys& keys,
                                     std::optional<quint64> payloadLength = std::nullopt) {
    const CryptoService::ParsedHeader header = CryptoService::parseHeader(file.sliced(headerOffset));
    ArchiveMessageAuthenticator mac(keys.macKey.view());
    mac.update(file.sliced(headerOffset, header.headerLength));

    qsizetype position = headerOffset + header.headerLength;
    const auto take = [&](char* into, qint64 count) -> qint64 {
        const qint64 n = std::min<qint64>(count, file.size() - position);
        if (n <= 0) return 0;
        std::memcpy(into, file.data() + position, static_cast<size_t>(n));
        position += n;
        return n;
    };
    OpenedContainer opened;
    RecordOpener opener(keys.encryptionKey.view(), mac);
    opener.openRegion(take, payloadLength.value_or(header.mainDataLength),
                      [&](QByteArrayView plaintext) { opened.payload.append(plaintext); });
    opened.recordCount = opener.recordCount();

    if (header.previewCatalogLength > CryptoService::maximumCatalogBoxLength)
        throw ArchiveError(ArchiveError::invalidArchiveState);
    opened.catalogBox = QByteArray(header.previewCatalogLength, Qt::Uninitialized);
    if (take(opened.catalogBox.data(), opened.catalogBox.size()) != opened.catalogBox.size())
        throw ArchiveError(ArchiveError::invalidArchiveState);
    mac.update(opened.catalogBox);

    QByteArray trailer(CryptoService::macLength, Qt::Uninitialized);
    if (take(trailer.data(), trailer.size()) != trailer.size() ||
        !CryptoService::constantTimeEquals(trailer, CryptoService::finalizeMAC(mac)))
        throw ArchiveError(ArchiveError::invalidArchiveState);
    return opened;
}

// Runs `action` and returns the ArchiveError it throws, or nothing.
using testsupport::archiveErrorOf;

}  // namespace nuvra::testing
