#pragma once

#include <QtGlobal>

namespace nuvra {

// The outcome of one clean-up of the temporary storage.
struct TemporaryCleanupResult {
    qint64 removedCount = 0;
    qint64 bytesFreed = 0;  // the byte figures of the items that were removed
    qint64 failedCount = 0;

    friend bool operator==(const TemporaryCleanupResult&, const TemporaryCleanupResult&) = default;
};

}  // namespace nuvra
