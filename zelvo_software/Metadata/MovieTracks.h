#pragma once

#include <vector>

#include "Core/CancellationToken.h"
#include "Metadata/LibavResources.h"

namespace nuvra {

class DescriptorIo;

// One track a player needs: a video, audio or subtitle track that is not a cover picture. What a scrubbed
// copy must keep, each with its codec; everything else (covers, chapters, timecode and other data tracks)
// is metadata or structure.
struct MovieTrack {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    bool operator==(const MovieTrack&) const = default;
};

bool isPlayedTrack(const AVStream* stream);

// The played tracks of an opened movie, in the file's order.
std::vector<MovieTrack> playedTracksOf(const AVFormatContext* movie);

// FFmpeg's own log names files and prints to the terminal; our errors say what the user needs.
void silenceLibavLog();

// Nothing may be opened beside the file we handed over: no data references, no playlists, no segments.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// Opens what `input` reads as a QuickTime/MPEG-4 movie with the QuickTime demuxer, never a probe, so a
// playlist or a concatenation script named .mp4 is read as a broken movie and not followed. Null when it
// cannot be read as one. `token` must outlive the context (it answers FFmpeg's interrupt callback).
InputFormatContext openMovieInput(DescriptorIo& input, const CancellationToken& token);

// The played tracks of the movie in the file behind `descriptor`, read from its start; the descriptor
// stays the caller's. Throws ArchiveError::metadataSanitizationFailed when it cannot be read as a movie,
// TaskCancelled once the token is cancelled.
std::vector<MovieTrack> readPlayedTracks(int descriptor, const CancellationToken& token);

}  // namespace nuvra
