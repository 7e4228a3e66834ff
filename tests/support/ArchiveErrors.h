#pragma once

// The error code a call fails with, for tests that expect an ArchiveError.

#include <optional>

#include "Models/ArchiveError.h"

namespace nuvra::testsupport {

// The code of the ArchiveError that `call` throws, or nothing when it returns (which compares unequal to
// every code, so `EXPECT_EQ(archiveErrorOf(...), code)` fails when nothing is thrown).
template <typename Call>
std::optional<ArchiveError::Code> archiveErrorOf(Call&& call) {
    try {
        call();
    } catch (const ArchiveError& error) {
        return error.code();
    }
    return std::nullopt;
}

}  // namespace nuvra::testsupport
