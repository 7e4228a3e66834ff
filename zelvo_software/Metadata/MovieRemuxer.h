#pragma once

#include <QtGlobal>
#include <functional>
#include <vector>

#include "Core/CancellationToken.h"
#include "Metadata/MovieFormats.h"
#include "Metadata/MovieTracks.h"

namespace nuvra {

// Copies the tracks of a QuickTime or MPEG-4 movie into a new file as they are, without any metadata: no
// file metadata, no track tags but the language, no cover pictures, no timed-metadata or other data tracks.
// What a player needs stays: every video, audio and subtitle track, with its codec setup, timing,
// language, dispositions and display matrix (the rotation), a video's timecode track (written anew from
// the timecode it starts at), and the chapter marks with their titles. Linear PCM that the output type
// cannot hold is decoded and encoded again as Apple Lossless, every sample kept; a movie with any other
// track the output type cannot hold, as it is or with its dispositions, is not copied at all.
class MovieRemuxer {
public:
    // Told after each packet written, with the count so far.
    using PacketObserver = std::function<void(quint64 packetsWritten)>;

    // Whether a played track of the source can go into the output type: its codec as it is or as Apple
    // Lossless, and its dispositions.
    static bool carries(const AVStream* source, const AVOutputFormat* format);

    explicit MovieRemuxer(CancellationToken token, PacketObserver observer = {})
        : m_token(std::move(token)), m_observer(std::move(observer)) {}

    // Asked for the descriptor to write to once the input has been read as a movie with tracks to copy,
    // so an unusable input leaves nothing behind. The descriptor stays the caller's.
    using OutputOpener = std::function<int()>;

    // Reads the movie from `inputDescriptor` (read as a QuickTime/MPEG-4 file whatever it holds; nothing
    // else is opened on its behalf) and writes the copy to the opened output from its current offset.
    // Throws ArchiveError::metadataSanitizationFailed for an input that cannot be read as such a movie
    // or has no track to copy, and before anything is written for one with a played track the output type
    // cannot hold, a timecode track the copy cannot make again or a sample lying outside the file;
    // SystemError for a failed write, TaskCancelled once the token is cancelled (tested before every
    // packet). Returns the played tracks the copy was written with (the source's, in its order, with the
    // codec each was written in) and the chapters, which the copy must show when read back.
    MovieContent remux(int inputDescriptor, const OutputOpener& openOutput, const MovieOutputFormat& format) const;

private:
    CancellationToken m_token;
    PacketObserver m_observer;
};

}  // namespace nuvra
