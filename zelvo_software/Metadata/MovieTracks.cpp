/*
 * Reduces a movie opened by libav to plain values that can be compared: its played tracks and its
 * chapters. A read from a descriptor rewinds it, opens the demuxer on the caller's reader and
 * collects those values, while the cancellation token is both tested around the open and polled by
 * libav during it.
 */
#include "Metadata/MovieTracks.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "Metadata/DescriptorIo.h"
#include "Models/ArchiveError.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

namespace nuvra {

namespace {

// A non-zero answer makes libav give up a blocking operation, so cancelling can surface as a
// failed open.
int trackReadInterruptRequested(void* opaque) { return static_cast<const CancellationToken*>(opaque)->isCancelled(); }

}  // namespace

bool isPlayedTrack(const AVStream* stream) {
    // libav presents a cover picture as a video stream, so the type alone would let it through.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    const AVMediaType type = stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE;
}

std::string trackLanguage(const AVStream* stream) {
    const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, AV_DICT_MATCH_CASE);
    // A missing tag and an empty one give the same value, so they compare equal.
    return language && *language->value ? std::string(language->value) : std::string(kUndeterminedLanguage);
}

std::string trackTimecode(const AVStream* stream) {
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return {};
    const AVDictionaryEntry* timecode = av_dict_get(stream->metadata, "timecode", nullptr, AV_DICT_MATCH_CASE);
    return timecode ? std::string(timecode->value) : std::string();
}

MovieTrack movieTrackOf(const AVStream* stream) {
    return {stream->codecpar->codec_type, stream->codecpar->codec_id, trackLanguage(stream), stream->disposition,
            trackTimecode(stream)};
}

MovieChapter chapterOf(const AVChapter* chapter) {
    constexpr AVRational milliseconds{1, 1000};
    const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, AV_DICT_MATCH_CASE);
    // Rescaling to one unit lets chapters with different time bases be compared; a start of 1001
    // at 1/30000 is 33.37 ms and rounds to 33.
    return {av_rescale_q(chapter->start, chapter->time_base, milliseconds),
            av_rescale_q(chapter->end, chapter->time_base, milliseconds), title ? title->value : ""};
}

MovieContent movieContentOf(const AVFormatContext* movie) {
    MovieContent content;
    for (unsigned int i = 0; i < movie->nb_streams; ++i) {
        const AVStream* stream = movie->streams[i];
        if (isPlayedTrack(stream)) content.tracks.push_back(movieTrackOf(stream));
    }
    for (unsigned int i = 0; i < movie->nb_chapters; ++i) content.chapters.push_back(chapterOf(movie->chapters[i]));
    return content;
}

void silenceLibavLog() {
    static std::once_flag once;
    // The log level is global to the process, so this quiets libav for its other users too.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

InputFormatContext openMovieInput(DescriptorIo& input, const CancellationToken& token) {
    silenceLibavLog();
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) throw std::bad_alloc();
    opened->pb = input.context();
    // Marks the I/O context as the caller's, so closing the movie leaves it alone; `input` must
    // therefore outlive the returned context.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->interrupt_callback = {&trackReadInterruptRequested, const_cast<CancellationToken*>(&token)};
    opened->io_open = &refuseNestedOpen;
    LibavOptions options;
    options.set("protocol_whitelist", "file");
    options.set("enable_drefs", "0");
    options.set("use_absolute_path", "0");
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, "", av_find_input_format("mov"), options.get()) < 0) return nullptr;
    return InputFormatContext(opened);
}

MovieContent readMovieContent(int descriptor, const CancellationToken& token) {
    token.throwIfCancelled();
    // The descriptor may stand anywhere, such as at the end of a copy just written.
    if (::lseek(descriptor, 0, SEEK_SET) != 0) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    DescriptorIo input(descriptor, DescriptorIo::Direction::reading, token);
    const InputFormatContext movie = openMovieInput(input, token);
    // Tested before the null check, since an open stopped by cancelling also returns null and
    // would otherwise be reported as an unusable movie.
    token.throwIfCancelled();
    if (!movie) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return movieContentOf(movie.get());
}

}  // namespace nuvra
