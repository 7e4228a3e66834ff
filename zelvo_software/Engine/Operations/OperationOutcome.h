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

// What tells that an operation which failed was stopped, besides an error that is its task's own cancellation.
// Each operation names the signs it is told by (OperationRunner::outcomeOf): a new vault's packaging by the
// error alone, so any other error after a cancel is a failure; an export by its vault's closing too.
struct StopSigns {
    bool taskCancelled = false;  // the task was cancelled: any error after it is taken as the cancel's
    bool vaultClosed = false;    // the vault the operation read was closed meanwhile
};

}  // namespace nuvra
