#pragma once

#include <QString>

namespace nuvra {

class VolumeDecrypting;
struct VaultAccessContext;

// A decrypted copy of the open volume, made when a request has no decrypted archive to read.
struct DecryptedVolumeCopy {
    // Decrypts the hidden volume (password only) or the main volume (password and key file) into a
    // new "preview-materialized" ZIP in the temporary root (mode 0600) and returns it; the caller owns
    // it. On failure nothing of it is left behind. Without a decryptor: ArchiveError::invalidArchiveState.
    static QString make(VolumeDecrypting* decryptor, const VaultAccessContext& context, bool isHiddenVolume);
};

}  // namespace nuvra
