#pragma once

#include <exception>

#include "Core/CancellationToken.h"
#include "Core/SystemError.h"
#include "Models/ArchiveError.h"

namespace nuvra {

// A scrubber's run. A file it cannot read through (a part failing its checksum, data that does not inflate)
// is one whose metadata cannot be removed, not content the vault does not hold: the failure says so. What the
// system refused (no room, no access), a cancellation and an ended worker stay what they are.
template <typename Scrub>
bool runScrubber(const Scrub& scrub) {
    try {
        return scrub();
    } catch (const TaskCancelled&) {
        throw;
    } catch (const SystemError&) {
        throw;
    } catch (const ArchiveError& error) {
        switch (error.code()) {
            case ArchiveError::cancelled:
            case ArchiveError::insufficientDiskSpace:
            case ArchiveError::processTerminated:
            case ArchiveError::metadataSanitizationFailed:
                throw;
            default:
                throw ArchiveError(ArchiveError::metadataSanitizationFailed);
        }
    } catch (const std::exception&) {
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
}

}  // namespace nuvra
