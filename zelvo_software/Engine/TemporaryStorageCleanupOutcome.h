#pragma once

namespace nuvra {

// What the temporary-storage clean-up message reports, so that a view picks its symbol by the outcome
// and never by the (translated) text.
enum class TemporaryStorageCleanupOutcome {
    none,            // no message
    done,            // everything there was went, or there was nothing to remove
    refused,         // something still owns items of the temporary root
    partialFailure,  // at least one item could not be removed
};

}  // namespace nuvra
