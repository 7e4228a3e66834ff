#include "Vault/Reading/DecryptedVolumeCopy.h"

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
    if (isHiddenVolume) {
        decryptor->decryptHiddenVolume(context.archiveURL, context.password, copy.path());
    } else {
        decryptor->decryptMainVolume(context.archiveURL, context.password, context.keyfileURL, copy.path());
    }
    FileService::restrictPermissions(copy.path());
    return *copy.release();
}

}  // namespace nuvra
