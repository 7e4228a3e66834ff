/*
 * Checks the vault's MAC in one forward pass over the header bytes, the main data and the catalog
 * box, then compares the result with the trailer stored behind them. Only after that comparison
 * succeeds is the catalog box decrypted and its JSON decoded. The two phases are timed separately
 * when statistics are wanted.
 */
#include "Vault/PayloadIntegrityChecker.h"

#include <openssl/crypto.h>

#include "Core/JsonCodec.h"
#include "FileService/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/AesGcmCipher.h"
#include "Vault/ArchiveMessageAuthenticator.h"
#include "Vault/RecordOpener.h"
#include "Vault/SequentialFileReader.h"

namespace nuvra {

namespace {

[[noreturn]] void invalidState() { throw ArchiveError(ArchiveError::invalidArchiveState); }

}  // namespace

std::optional<ArchivePreviewCatalog> PayloadIntegrityChecker::verifyPayloadMAC(
    const QString& vaultPath, const LocatedHeader& located, const CryptoService::ParsedHeader& header,
    QByteArrayView encryptionKey, QByteArrayView macKey, VaultReadStatistics* statistics) {
    const quint32 catalogLength = header.previewCatalogLength;
    // Returns before the vault file is opened, so an empty result means that no MAC was computed
    // here.
    if (catalogLength == 0) return std::nullopt;
    // Tested before the allocation below, because the length comes from a header that the MAC has
    // not yet confirmed.
    if (catalogLength > CryptoService::maximumCatalogBoxLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);

    QByteArray catalogBox(catalogLength, Qt::Uninitialized);
    timedInto(statistics ? &statistics->macSeconds : nullptr, [&] {
        FileHandle file = FileHandle::forReading(vaultPath);
        ArchiveMessageAuthenticator mac(macKey);
        mac.update(located.headerData);
        quint64 start = 0;
        if (__builtin_add_overflow(quint64(located.offset), quint64(header.headerLength), &start)) invalidState();
        SequentialFileReader reader(file, start);
        QByteArray box;
        // The two reads that follow rely on the reader standing right behind the main data: the
        // catalog box comes next, then the trailer.
        RecordOpener::authenticateRegion(reader.source(), header.mainDataLength, mac, box);
        if (!reader.readExactly(catalogBox.data(), catalogBox.size())) invalidState();
        mac.update(catalogBox);
        QByteArray trailer(CryptoService::macLength, Qt::Uninitialized);
        if (!reader.readExactly(trailer.data(), trailer.size())) invalidState();
        if (!CryptoService::constantTimeEquals(CryptoService::finalizeMAC(mac), trailer)) invalidState();
        if (statistics) statistics->containerBytes += qint64(header.mainDataLength);
    });

    return timedInto(statistics ? &statistics->catalogSeconds : nullptr, [&] {
        QByteArray json = AesGcmCipher(encryptionKey).open(SealedBox::fromCombined(catalogBox));
        // Declared before the size check and the decoding, so the decrypted JSON is wiped on their
        // exceptions too.
        struct Wipe {
            QByteArray& bytes;
            ~Wipe() { OPENSSL_cleanse(bytes.data(), size_t(bytes.size())); }
        } wipe{json};
        if (json.size() > maximumCatalogLength) throw ArchiveError(ArchiveError::extractionLimitExceeded);
        return std::optional<ArchivePreviewCatalog>(json::decodeDocument<ArchivePreviewCatalog>(json));
    });
}

}  // namespace nuvra
