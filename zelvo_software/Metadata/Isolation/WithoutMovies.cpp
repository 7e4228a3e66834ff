// The child that reads pictures and documents is built without the movie code and FFmpeg's libraries (their
// loading was most of its start): a movie sent to it by mistake is one it cannot read, never one it passes.
// The pool sends movies to nuvra-movie-worker, which links the movie code instead of this file.

#include "Metadata/VideoMetadata.h"
#include "Models/ArchiveError.h"

namespace nuvra {

MetadataFindings videoMetadataFindings(const QString&) { return MetadataFindings::unreadableFile(); }

bool sanitizeVideoBlocking(const QString&, const QString&) {
    throw ArchiveError(ArchiveError::metadataSanitizationFailed);
}

}  // namespace nuvra
