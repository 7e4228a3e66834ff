#pragma once

// The error code a call fails with, for tests that expect an ArchiveError.

#include <gtest/gtest.h>

#include "Models/ArchiveError.h"

namespace nuvra::testsupport {

// The code of the ArchiveError that `call` throws; a test failure (and `cancelled`) when it throws none.
template <typename Call>
ArchiveError::Code archiveErrorOf(Call call) {
    try {
        call();
    } catch (const ArchiveError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no ArchiveError thrown";
    return ArchiveError::cancelled;
}

}  // namespace nuvra::testsupport
