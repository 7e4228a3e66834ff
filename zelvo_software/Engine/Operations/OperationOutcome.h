#pragma once

namespace nuvra {

// How a foreground operation ended, as the operation framework reports it to whoever asked to be told
// (the recovery queue's driver, for the operations its replays start).
enum class OperationOutcome {
    finished,   // ended without failing
    failed,     // ended in a failure of its own
    cancelled,  // cancelled, or replaced by a newer operation
    refused     // never started: refused at once, or nothing was started at all
};

}  // namespace nuvra
