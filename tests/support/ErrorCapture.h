#pragma once

#include <optional>

#include "Models/ArchiveError.h"

namespace nuvra::test {

// The code of the ArchiveError that `action` throws, or nothing when it returns.
template <typename Action>
std::optional<ArchiveError::Code> archiveErrorOf(Action&& action) {
    try {
        action();
    } catch (const ArchiveError& e) {
        return e.code();
    }
    return std::nullopt;
}

}  // namespace nuvra::test
