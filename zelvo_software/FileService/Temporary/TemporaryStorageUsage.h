#pragma once

#include <QtGlobal>

namespace nuvra {

// What the temporary storage holds: non-folder items, folders below the root, and regular-file bytes.
struct TemporaryStorageUsage {
    qint64 fileCount = 0;
    qint64 directoryCount = 0;
    qint64 totalBytes = 0;

    TemporaryStorageUsage& operator+=(const TemporaryStorageUsage& other) noexcept {
        fileCount += other.fileCount;
        directoryCount += other.directoryCount;
        totalBytes += other.totalBytes;
        return *this;
    }

    friend bool operator==(const TemporaryStorageUsage&, const TemporaryStorageUsage&) = default;
};

}  // namespace nuvra
