/*
 * Checks a container against its MAC and opens its preview catalog. The full path walks header,
 * records and catalog box in file order, compares the trailer and only then decrypts the box that
 * the walk returned. The short path seeks straight to the catalog box and relies on the box's own
 * authentication, leaving the rest of the container unproved. Both meet in one helper that
 * decrypts, limits and decodes the catalog.
 */
#include "Vault/Container/PayloadIntegrityChecker.h"

#include <openssl/crypto.h>

#include "Core/JsonBoundedDocument.h"
#include "Core/JsonCodec.h"
#include "Core/SystemError.h"
#include "FileService/ArchiveLimits.h"
#include "FileService/Files/FileHandle.h"
#include "Models/ArchiveError.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Crypto/RecordOpener.h"
#include "Vault/Reading/SequentialFileReader.h"

namespace nuvra {

namespace {

[[noreturn]] void invalidState() { throw ArchiveError(ArchiveError::invalidArchiveState); }

// Lets the cipher's and decoder's errors out as they are. The full path passes them on, while
// readCatalog turns some of them into invalidArchiveState.
std::optional<ArchivePreviewCatalog> openCatalog(const QByteArray& catalogBox, QByteArrayView encryptionKey,
                                                 VaultReadStatistics* statistics) {
    return timedInto(statistics ? &statistics->catalogSeconds : nullptr, [&] {
        QByteArray json = AesGcmCipher(encryptionKey).open(SealedBox::fromCombined(catalogBox));
        // A destructor does the wiping, so the plaintext is also cleared when the limit check or
        // the decoder throws. It is declared after `json` and therefore runs while the bytes still
        // exist.
        struct Wipe {
            QByteArray& bytes;
            ~Wipe() { OPENSSL_cleanse(bytes.data(), size_t(bytes.size())); }
        } wipe{json};
        if (json.size() > PayloadIntegrityChecker::maximumCatalogLength)
            throw ArchiveError(ArchiveError::extractionLimitExceeded);
        return std::optional<ArchivePreviewCatalog>(
            json::decodeBoundedDocument<ArchivePreviewCatalog>(json, ArchiveLimits::maximumDocumentValues));
    });
}

}  // namespace

std::optional<ArchivePreviewCatalog> PayloadIntegrityChecker::verifyPayloadMAC(
    const QString& vaultPath, const LocatedHeader& located, const CryptoService::ParsedHeader& header,
    QByteArrayView encryptionKey, QByteArrayView macKey, VaultReadStatistics* statistics) {
    const quint32 catalogLength = header.previewCatalogLength;
    // This returns before the file is opened, so an empty result says nothing about whether the
    // container is intact.
    if (catalogLength == 0) return std::nullopt;
    if (catalogLength > CryptoService::maximumCatalogBoxLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    // The walk takes its lengths from `header` but still feeds the MAC the raw header bytes kept
    // in `located`. Working on a copy leaves the caller's object unchanged.
    LocatedHeader walked = located;
    walked.parsed = header;
    const QByteArray catalogBox = authenticate(vaultPath, walked, macKey, statistics);
    return openCatalog(catalogBox, encryptionKey, statistics);
}

QByteArray PayloadIntegrityChecker::authenticate(const QString& vaultPath, const LocatedHeader& located,
                                                 QByteArrayView macKey, VaultReadStatistics* statistics,
                                                 const RecordOpener::BoxObserver& observe) {
    const CryptoService::ParsedHeader& header = located.parsed;
    // Has to precede the allocation below, because the length comes from a header that has not
    // been authenticated yet.
    if (header.previewCatalogLength > CryptoService::maximumCatalogBoxLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    QByteArray catalogBox(qsizetype(header.previewCatalogLength), Qt::Uninitialized);
    timedInto(statistics ? &statistics->macSeconds : nullptr, [&] {
        FileHandle file = FileHandle::forReading(vaultPath);
        ArchiveMessageAuthenticator mac(macKey);
        mac.update(located.headerData);
        quint64 start = 0;
        // An offset and header length that wrap past 64 bits would start the walk at a wrong,
        // small position, so overflow counts as an invalid container.
        if (__builtin_add_overflow(quint64(located.offset), quint64(header.headerLength), &start)) invalidState();
        SequentialFileReader reader(file, start);
        QByteArray box;
        // Box offsets arrive relative to the record region and are shifted to file positions: with
        // the header at 1,000 and 149 bytes long, `start` is 1,149 and a box at 4 is reported at
        // 1,153. Without an observer an empty one is passed on, since a wrapper lambda would end
        // up calling an empty function. Boxes are shown before the trailer is compared, so what an
        // observer gathers is unproved until this method returns.
        RecordOpener::authenticateRegion(
            reader.source(), header.mainDataLength, mac, box,
            observe ? [&](quint64 boxOffset, QByteArrayView sealed) { observe(start + boxOffset, sealed); }
                    : RecordOpener::BoxObserver());
        // The same reader carries on where the record region ended, so these reads must stay in
        // file order. With no catalog the buffer is empty and the trailer follows at once.
        if (!reader.readExactly(catalogBox.data(), catalogBox.size())) invalidState();
        mac.update(catalogBox);
        QByteArray trailer(CryptoService::macLength, Qt::Uninitialized);
        if (!reader.readExactly(trailer.data(), trailer.size())) invalidState();
        // The trailer itself is not fed to the MAC, and neither is anything behind it, so data
        // appended after the container is not covered by this proof.
        if (!CryptoService::constantTimeEquals(CryptoService::finalizeMAC(mac), trailer)) invalidState();
        // Reached only when the trailer matched; it counts the record region alone, without
        // header, catalog box or trailer.
        if (statistics) statistics->containerBytes += qint64(header.mainDataLength);
    });
    return catalogBox;
}

std::optional<ArchivePreviewCatalog> PayloadIntegrityChecker::readCatalog(const QString& vaultPath,
                                                                          const LocatedHeader& located,
                                                                          const CryptoService::ParsedHeader& header,
                                                                          QByteArrayView encryptionKey,
                                                                          VaultReadStatistics* statistics) {
    const quint32 catalogLength = header.previewCatalogLength;
    if (catalogLength == 0) return std::nullopt;
    if (catalogLength > CryptoService::maximumCatalogBoxLength)
        throw ArchiveError(ArchiveError::extractionLimitExceeded);
    quint64 start = 0;
    // The first sum finds the end of the header, the second the end of the records, where the
    // catalog box begins: 0 + 149 + 1,000 gives 1,149. The second is evaluated only if the first
    // did not overflow.
    if (__builtin_add_overflow(quint64(located.offset), quint64(header.headerLength), &start) ||
        __builtin_add_overflow(start, header.mainDataLength, &start))
        invalidState();
    QByteArray catalogBox(catalogLength, Qt::Uninitialized);
    FileHandle file = FileHandle::forReading(vaultPath);
    file.seek(start);
    // A read may deliver less than was asked for, so the loop goes on from `at` until the box is
    // full. Zero bytes means that the file ended inside the box, which is an error.
    for (qsizetype at = 0; at < catalogBox.size();) {
        const qint64 n = file.read(catalogBox.data() + at, catalogBox.size() - at);
        if (n <= 0) invalidState();
        at += qsizetype(n);
    }
    // A box that does not open is a wrong key or damage, as the walk would have found it.
    try {
        return openCatalog(catalogBox, encryptionKey, statistics);
    } catch (const SystemError& error) {
        // Only these two cipher failures are translated; other system errors are rethrown
        // unchanged.
        if (AesGcmCipher::isError(error, AesGcmCipher::authenticationFailure) ||
            AesGcmCipher::isError(error, AesGcmCipher::incorrectParameterSize))
            invalidState();
        throw;
    }
}

}  // namespace nuvra
