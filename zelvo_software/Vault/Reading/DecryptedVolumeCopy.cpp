/*
 * Decrypts one volume of a vault into a fresh temporary ZIP and passes its path to the caller. A
 * scoped item owns the file from before the decryption until the final release, so an exception on
 * the way removes it. A full disk that names no item yet is reported about the temporary folder.
 */
#include "Vault/Reading/DecryptedVolumeCopy.h"

#include <cerrno>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "Models/ArchiveError.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/Reading/VolumeDecrypting.h"

namespace nuvra {

QString DecryptedVolumeCopy::make(VolumeDecrypting* decryptor, const VaultAccessContext& context, bool isHiddenVolume) {
    if (!decryptor) throw ArchiveError(ArchiveError::invalidArchiveState);
    ScopedTemporaryItem copy(
        FileService::temporaryFileURL(QStringLiteral("preview-materialized"), QStringLiteral("zip")));
    try {
        if (isHiddenVolume) {
            decryptor->decryptHiddenVolume(context.archiveURL, context.password, copy.path());
        } else {
            decryptor->decryptMainVolume(context.archiveURL, context.password, context.keyfileURL, copy.path());
        }
    } catch (const SystemError& error) {
        // The copy lies in the temporary folder, maybe on another disk than the destination: a full disk
        // here is that folder's.
        if (error.domain() != QLatin1String("POSIX") || error.code() != ENOSPC || failedItemPath(error)) throw;
        throwAboutItem(error, FileService::temporaryRoot());
    }
    FileService::restrictPermissions(copy.path());
    // Released last: until here, a failure while restricting the permissions would still remove
    // the copy.
    return *copy.release();
}

}  // namespace nuvra
