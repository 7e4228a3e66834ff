#pragma once

#include <QString>

#include "FileService/Planning/PreparedArchivePlan.h"
#include "Vault/Packaging/SingleVaultPackagingRequest.h"

namespace nuvra {

// The rules a packaging request must pass before any key is derived or any byte written: each
// failure is the one the work would otherwise meet later, found first. A failure about one item
// carries its path (failedItemPath).
class PackagingRequestChecks {
public:
    // In this order: sources, passwords (UTF-8, distinct, present), Argon2id cost, hint, the
    // destination's name (no folder: EISDIR), its folder, the output names, key file (readable, regular, not empty), carrier
    // (a JPEG or PNG picture holding no vault).
    // `finalPath` is where the vault goes.
    static void checkRequest(const SingleVaultPackagingRequest& request, const QString& finalPath);

    // Every planned file can be opened for reading (checked before the keys are derived).
    static void checkSourcesReadable(const PreparedArchivePlan& plan);

    // The final name and, when the vault is staged beside the destination (temporary root on another
    // file system), the staged name fit the destination folder's name limit. ENAMETOOLONG otherwise.
    static void checkOutputNames(const QString& finalPath, const QString& temporaryRoot);
};

}  // namespace nuvra
