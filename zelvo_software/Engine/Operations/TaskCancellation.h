#pragma once

#include <exception>

#include "Core/CancellationToken.h"

namespace nuvra {

// Whether the error is the cancellation of the task (not ArchiveError::cancelled, which is a failure).
inline bool isTaskCancellation(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const TaskCancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace nuvra
