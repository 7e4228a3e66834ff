#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <optional>

#include "Models/ArchivePreviewCatalog.h"
#include "Vault/Container/LocatedHeader.h"
#include "Vault/Crypto/RecordOpener.h"
#include "Vault/VaultReadStatistics.h"

namespace nuvra {

// Proves a container intact without opening a record: walks the record region, feeds the header, every
// length and box and the catalog box to HMAC-SHA-512, compares the trailer in constant time, and only
// then opens the catalog that lists the volume.
class PayloadIntegrityChecker {
public:
    // Largest decrypted catalog accepted (the catalog box bound).
    static constexpr qint64 maximumCatalogLength = CryptoService::maximumCatalogBoxLength;

    // No catalog (and nothing read) when the header declares none. Throws extractionLimitExceeded (catalog
    // box or plaintext over 16 MiB, before the file is opened for the box), invalidArchiveState (bad tiling,
    // short reads, trailer mismatch: also a wrong password or key file), the cipher's errors for a catalog
    // box that does not open, the JSON decoder's errors, cancellation and the file system's errors.
    static std::optional<ArchivePreviewCatalog> verifyPayloadMAC(const QString& vaultPath, const LocatedHeader& located,
                                                                 const CryptoService::ParsedHeader& header,
                                                                 QByteArrayView encryptionKey, QByteArrayView macKey,
                                                                 VaultReadStatistics* statistics = nullptr);

    // The walk alone over the main volume of `located`: the header, every record (each box shown to
    // `observe` with its offset in the file), the catalog box (none when the header declares none) and the
    // trailer. Returns the catalog box as walked. Throws extractionLimitExceeded (catalog box over 16 MiB),
    // invalidArchiveState (bad tiling, short reads, trailer mismatch), cancellation and the file system's errors.
    static QByteArray authenticate(const QString& vaultPath, const LocatedHeader& located, QByteArrayView macKey,
                                   VaultReadStatistics* statistics = nullptr,
                                   const RecordOpener::BoxObserver& observe = {});

    // The catalog alone, with no walk: for a caller whose next step is the record reader over the whole
    // volume, which proves the container intact (this catalog box included) before anything decrypted is
    // used. The box still authenticates under the key. The same failures, less those of the walk.
    static std::optional<ArchivePreviewCatalog> readCatalog(const QString& vaultPath, const LocatedHeader& located,
                                                            const CryptoService::ParsedHeader& header,
                                                            QByteArrayView encryptionKey,
                                                            VaultReadStatistics* statistics = nullptr);
};

}  // namespace nuvra
