#pragma once

#include <QtGlobal>

namespace nuvra {

// What a verified archive holds according to its manifest: the user's files and their total size
// (folders, the sidecar documents and the notes not counted): the vault's input as its packing counted it
// (VaultWriteStatistics::fileBytes).
struct VerifiedArchiveFigures {
    qint64 fileCount = 0;
    qint64 totalSize = 0;

    friend bool operator==(const VerifiedArchiveFigures&, const VerifiedArchiveFigures&) = default;
};

}  // namespace nuvra
