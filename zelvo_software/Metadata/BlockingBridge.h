#pragma once

#include <future>
#include <utility>

#include "Models/ArchiveError.h"

namespace nuvra {

// Blocks the calling thread until `start` has settled the promise it is handed, here or on another
// thread, and returns the value or rethrows the error unchanged. Work that drops the promise without
// settling it (ended, abandoned) fails with ArchiveError::processTerminated rather than leaving the
// caller without an answer.
template <typename T, typename Start>
T runBlocking(Start&& start) {
    std::promise<T> promise;
    std::future<T> outcome = promise.get_future();
    std::forward<Start>(start)(std::move(promise));
    try {
        return outcome.get();
    } catch (const std::future_error& error) {
        if (error.code() == std::future_errc::broken_promise) throw ArchiveError(ArchiveError::processTerminated);
        throw;
    }
}

// Settles `promise` with what `work` returns or throws.
template <typename T, typename Work>
void settle(std::promise<T>& promise, Work&& work) {
    try {
        promise.set_value(std::forward<Work>(work)());
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

}  // namespace nuvra
