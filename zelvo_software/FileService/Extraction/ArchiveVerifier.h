#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "Models/ArchiveManifest.h"

namespace nuvra {

// Checks a decrypted vault ZIP against its manifest: the same paths and kinds, sizes, CRC-32 and
// SHA-256, the two documents present, nothing unlisted. Returns the manifest's file figures.
struct ArchiveVerifier {
    using ProgressCallback = std::function<void(quint64 processed, quint64 total)>;

    static VerifiedArchiveFigures verify(const QString& archivePath, const ArchiveManifest& manifest,
                                         const QString& metadataFileName, const QString& manifestFileName,
                                         const std::optional<QString>& notesFileName, const ProgressCallback& progress);
};

}  // namespace nuvra
