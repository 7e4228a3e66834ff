#pragma once

#include <vector>

#include "Metadata/MovieTracks.h"

namespace nuvra {

// FFmpeg's MPEG-4 writer switches on the first track of a kind when none of that kind is on (subtitles a
// player should not show unasked come out shown). Sets the enabled flag of each track header of the
// written movie behind `descriptor` as `tracks` (the copy's streams, in order) have it. Throws
// ArchiveError::metadataSanitizationFailed when the movie's boxes cannot be read or written.
void keepTrackSwitches(int descriptor, const std::vector<MovieTrack>& tracks);

}  // namespace nuvra
