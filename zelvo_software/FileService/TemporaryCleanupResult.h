#pragma once

#include <QtGlobal>

namespace nuvra {

// The outcome of one clean-up of the temporary storage.
struct TemporaryCleanupResult {
    qint64 removedCount = 0;
    qint64 bytesFreed = 0;  // the byte figures of every removal, failed ones included
    qint64 failedCount = 0;

    friend bool operator==(const TemporaryCleanupResult&, const TemporaryCleanupResult&) = default;
};

}  // namespace nuvra
