#pragma once

#include <QString>

#include "Core/CancellationToken.h"
#include "Metadata/MovieRemuxer.h"

namespace nuvra {

// Writes a metadata-free copy of a movie and proves it clean before it takes the destination's name.
// The copy is built beside the destination under a temporary name and renamed over the destination only
// when finished and proven; on any failure the temporary file is removed and nothing is left at the
// destination by us.
class MovieScrubber {
public:
    explicit MovieScrubber(CancellationToken token, MovieRemuxer::PacketObserver observer = {})
        : m_token(token), m_remuxer(std::move(token), std::move(observer)) {}

    // Throws ArchiveError::metadataSanitizationFailed for an unreadable or unusable movie, for one with a
    // track the destination's type cannot keep, and for a copy that still shows metadata or lacks a track;
    // SystemError when the copy cannot be written or put in place; TaskCancelled when cancelled.
    void scrub(const QString& sourcePath, const QString& destinationPath) const;

private:
    CancellationToken m_token;
    MovieRemuxer m_remuxer;
};

}  // namespace nuvra
