#pragma once

#include <QString>
#include <optional>

#include "Vault/Worker/BackgroundPreviewResult.h"
#include "Vault/Container/OpenedMainKeys.h"
#include "Vault/SecureBytes.h"
#include "Vault/VaultReadStatistics.h"

namespace nuvra {

// Opens a vault for browsing. The password is first tried on the hidden descriptor (hidden road: the
// hidden volume is decrypted and its sidecars read); otherwise the main keys prove the container intact
// through its trailer and its catalog lists it (catalog road), or, without a catalog, the main volume is
// decrypted and its sidecars read (decryption road).
class VaultOpener {
public:
    // Prefixes of the decrypted ZIP files the two decrypting roads hand to the caller.
    static constexpr const char* hiddenArchivePrefix = "preview-hidden";
    static constexpr const char* mainArchivePrefix = "preview-main";

    // `password` holds UTF-8 bytes; an empty one skips the hidden attempt (no hidden volume has an empty
    // password) and opens the main volume with the key file alone. The caller owns a returned ZIP file; on
    // failure none remains. Throws the search's errors, invalidHeader (unencrypted header),
    // passwordRequired (invalid UTF-8, or no password and no key file), keyfileInvalid, the derivation's
    // errors, invalidArchiveState (wrong password or key file, damage), extractionLimitExceeded and the
    // manifest limits, the decoders' and the file system's errors, cancellation. `mainKeys`, when given,
    // receives the main header and keys on the catalog and decryption roads (left empty on the hidden road).
    // With `integrity` byDecryption the catalog road reads the catalog without its MAC walk: for a caller
    // that decrypts the main volume next (which proves the whole container before its output is used)
    // and so needs the MAC pass once.
    enum class Integrity { now, byDecryption };
    static BackgroundPreviewResult openVault(const QString& vaultPath, const SecureBytes& password,
                                             const std::optional<QString>& keyfilePath,
                                             VaultReadStatistics* statistics = nullptr,
                                             std::optional<OpenedMainKeys>* mainKeys = nullptr,
                                             Integrity integrity = Integrity::now);
};

}  // namespace nuvra
