#pragma once

#include <QObject>
#include <functional>

namespace nuvra::bench {

// SIGINT and SIGTERM as a request to stop: the command cancels its work and cleans up as after any
// cancellation, where the default action would end the process with decrypted working copies left in
// the temporary root.
struct Interruption {
    // Installs the handlers for the rest of the process and forgets an earlier request.
    static void watch();
    static bool requested();
    // Calls `cancel` on `context`'s thread, from its event loop, every few milliseconds once a stop is
    // requested (work that starts after the first call is cancelled too).
    static void cancelOnRequest(QObject* context, std::function<void()> cancel);
};

}  // namespace nuvra::bench
