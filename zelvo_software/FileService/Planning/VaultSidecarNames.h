#pragma once

#include <QString>
#include <QStringList>

#include "FileService/ArchiveLimits.h"

namespace nuvra {

// The root entries that every vault's ZIP stream carries beside the user's items. The background
// worker uses the same names; planning keeps them free for the writer.
struct VaultSidecarNames {
    static constexpr const char* metadataFileName = ".nvmeta.json";
    static constexpr const char* manifestFileName = ".nvmanifest.json";
    static constexpr const char* notesFileName = ".nv_secure_notes.txt";

    // A sidecar document or the notes may be at most this large (see ArchiveLimits).
    static constexpr quint64 maximumSidecarSize = ArchiveLimits::maximumSidecarSize;

    static QStringList all() {
        return {QString::fromLatin1(metadataFileName), QString::fromLatin1(manifestFileName),
                QString::fromLatin1(notesFileName)};
    }
};

}  // namespace nuvra
