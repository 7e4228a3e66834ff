#pragma once

#include <QtGlobal>

namespace nuvra {

// The outcome of one secure removal. Both flags are set together only for a folder that went
// while something below it could not be removed.
struct SecureRemovalResult {
    bool removed = false;  // nothing is at the path any more (removed now, or already absent)
    bool failed = false;   // a step failed, for the item or for something below it
    qint64 bytes = 0;      // regular-file contents removed (a folder sums its tree)

    friend bool operator==(const SecureRemovalResult&, const SecureRemovalResult&) = default;
};

}  // namespace nuvra
