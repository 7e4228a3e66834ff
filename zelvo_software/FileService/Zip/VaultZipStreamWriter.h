#pragma once

#include <QString>
#include <optional>

#include "FileService/Planning/PreparedArchivePlan.h"
#include "FileService/Zip/StreamingZIPWriter.h"
#include "Models/ArchivePreviewCatalog.h"

namespace nuvra {

// Streams a plan as one vault ZIP: every source in plan order (each file read once, its SHA-256 taken
// on the way), then the metadata and manifest documents, then the central directory.
struct VaultZipStreamWriter {
    // The source named `notesFileName` is packed but left out of the manifest; its text becomes the
    // catalog's notes when it is valid UTF-8.
    static ArchivePreviewCatalog write(const PreparedArchivePlan& plan, const QString& metadataFileName,
                                       const QString& manifestFileName, const std::optional<QString>& notesFileName,
                                       qsizetype chunkSize, const ZipConsumer& consumer);
};

}  // namespace nuvra
