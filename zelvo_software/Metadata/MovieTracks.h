#pragma once

#include <string>
#include <vector>

#include "Core/CancellationToken.h"
#include "Metadata/LibavResources.h"

namespace nuvra {

class DescriptorIo;

// One track a player needs: a video, audio or subtitle track that is not a cover picture. What a scrubbed
// copy must keep, each with its codec, its language, its dispositions (default, forced, commentary, ...) and
// for a video the timecode it starts at; everything else (covers, timed-metadata and other data tracks,
// names and tags) is metadata or structure.
struct MovieTrack {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::string language;  // ISO 639-2
    int disposition = 0;
    std::string timecode;  // "hh:mm:ss:ff" of the timecode track a video refers to; empty without one
    bool operator==(const MovieTrack&) const = default;
};

// A chapter mark as a player lists it: where it starts and ends (milliseconds) and its title.
struct MovieChapter {
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::string title;
    bool operator==(const MovieChapter&) const = default;
};

// What a scrubbed copy must show when read back: the source's played tracks in order, and its chapters.
struct MovieContent {
    std::vector<MovieTrack> tracks;
    std::vector<MovieChapter> chapters;
    bool operator==(const MovieContent&) const = default;
};

bool isPlayedTrack(const AVStream* stream);

// A QuickTime movie leaves out the language an MPEG-4 file writes as undetermined; both mean none.
inline constexpr const char* kUndeterminedLanguage = "und";

// The language tag of a stream, undetermined when there is none.
std::string trackLanguage(const AVStream* stream);

// The timecode a video starts at, from the timecode track it refers to; empty when there is none.
std::string trackTimecode(const AVStream* stream);

// A played track as a copy must show it.
MovieTrack movieTrackOf(const AVStream* stream);

MovieChapter chapterOf(const AVChapter* chapter);

// The played tracks and the chapters of an opened movie, in the file's order.
MovieContent movieContentOf(const AVFormatContext* movie);

// FFmpeg's own log names files and prints to the terminal; our errors say what the user needs.
void silenceLibavLog();

// Nothing may be opened beside the file we handed over: no data references, no playlists, no segments.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// Opens what `input` reads as a QuickTime/MPEG-4 movie with the QuickTime demuxer, never a probe, so a
// playlist or a concatenation script named .mp4 is read as a broken movie and not followed. Null when it
// cannot be read as one. `token` must outlive the context (it answers FFmpeg's interrupt callback).
InputFormatContext openMovieInput(DescriptorIo& input, const CancellationToken& token);

// The content of the movie in the file behind `descriptor`, read from its start; the descriptor stays the
// caller's. Throws ArchiveError::metadataSanitizationFailed when it cannot be read as a movie,
// TaskCancelled once the token is cancelled.
MovieContent readMovieContent(int descriptor, const CancellationToken& token);

}  // namespace nuvra
