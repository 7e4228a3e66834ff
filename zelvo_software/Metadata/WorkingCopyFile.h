#pragma once

#include <QString>

#include "FileService/FileHandle.h"

namespace nuvra {

// The file a scrubber writes: its caller's working copy in the temporary root.
struct WorkingCopyFile {
    // Removes whatever is at `path` (a failure to remove is ignored), then creates the file new, empty, with
    // mode 0600 and never through a symbolic link. Throws SystemError.
    static FileHandle create(const QString& path);
    // Removes the copy securely; never throws.
    static void discard(const QString& path) noexcept;
};

}  // namespace nuvra
