#pragma once

#include <QString>
#include <functional>

#include "FileService/Files/FileHandle.h"

namespace nuvra {

// The file a scrubber writes: its caller's working copy in the temporary root.
struct WorkingCopyFile {
    // Removes whatever is at `path` (a failure to remove is ignored), then creates the file new, empty, with
    // mode 0600 and never through a symbolic link. Throws SystemError.
    static FileHandle create(const QString& path);
    // Removes the copy securely; never throws.
    static void discard(const QString& path) noexcept;
    // The proof of a written copy: `isClean` reads it back. A copy that fails or throws is discarded and
    // the scrub fails with ArchiveError::metadataSanitizationFailed; a cancellation discards and goes on.
    static void requireClean(const QString& path, const std::function<bool()>& isClean);
};

}  // namespace nuvra
