#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "FileService/Extraction/ExtractionTimings.h"
#include "FileService/Extraction/VerifiedArchiveFigures.h"
#include "Models/ArchiveManifest.h"

namespace nuvra {

class ArchiveInput;

// Extraction of a decrypted vault ZIP that is also its verification, in one pass over the data: the
// manifest's paths and kinds are matched with the archive's entries (nothing unlisted, nothing missing,
// the sizes equal, the two documents present) before anything is created, then the user's files are
// inflated, CRC-checked, hashed and written in parallel on the compute pool, each SHA-256 compared with
// the manifest. The documents and the notes are checked, not written. Any failure, cancellation included,
// securely removes what this call wrote (the destination itself when it made it).
struct ManifestCheckedExtractor {
    using ProgressCallback = std::function<void(quint64 processed, quint64 total)>;
    // Opens one more reader of the archive; each job of the extraction reads through its own.
    using InputOpener = std::function<std::unique_ptr<ArchiveInput>()>;

    // Same path, limit and link rules as ArchiveExtractor::extractEntries. Throws
    // ArchiveError::invalidArchiveState for any disagreement with the manifest, the limits' and the
    // reader's errors, TaskCancelled, SystemError. Returns the manifest's file figures; `timings`, when
    // given, receives where the time went.
    static VerifiedArchiveFigures extract(const QString& archivePath, const ArchiveManifest& manifest,
                                          const QString& destination, const QString& metadataFileName,
                                          const QString& manifestFileName, const std::optional<QString>& notesFileName,
                                          const ProgressCallback& progress, ExtractionTimings* timings = nullptr);
    // The same over an archive read through `openInput` (a decrypted view of a vault, say).
    static VerifiedArchiveFigures extract(const InputOpener& openInput, const ArchiveManifest& manifest,
                                          const QString& destination, const QString& metadataFileName,
                                          const QString& manifestFileName, const std::optional<QString>& notesFileName,
                                          const ProgressCallback& progress, ExtractionTimings* timings = nullptr);
};

}  // namespace nuvra
