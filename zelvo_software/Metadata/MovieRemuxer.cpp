#include "Metadata/MovieRemuxer.h"

#include <cstring>
#include <memory>
#include <optional>

#include "Core/SystemError.h"
#include "Metadata/DescriptorIo.h"
#include "Metadata/LibavResources.h"
#include "Metadata/LosslessAudioTrack.h"
#include "Metadata/MovieTrackSwitches.h"
#include "Models/ArchiveError.h"

extern "C" {
#include <libavutil/timecode.h>
}

namespace nuvra {

namespace {

int remuxInterruptRequested(void* opaque) { return static_cast<const CancellationToken*>(opaque)->isCancelled(); }

// Turns an FFmpeg failure into ours: a cancellation, the system's error of a failed write, or a movie that
// cannot be copied.
class RemuxFailure {
public:
    explicit RemuxFailure(const CancellationToken& token) : m_token(token) {}

    void watchOutput(const DescriptorIo* output) { m_output = output; }

    [[noreturn]] void raise() const {
        if (m_token.isCancelled()) throw TaskCancelled{};
        if (m_output && m_output->systemError() != 0)
            throw SystemError::fromErrno(m_output->systemError(), QStringLiteral("write"));
        throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    }
    void check(int result) const {
        if (result < 0) raise();
    }

private:
    const CancellationToken& m_token;
    const DescriptorIo* m_output = nullptr;
};

// Whether the output type can hold the track as it is; a negative answer is FFmpeg not knowing, and the
// muxer's header then decides.
bool outputHolds(const AVStream* stream, const AVOutputFormat* format) {
    const AVCodecID codec = stream->codecpar->codec_id;
    return codec != AV_CODEC_ID_NONE && avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) != 0;
}

// The source's codec tag where the output type knows it for the same codec (hvc1 stays hvc1), else the
// output's own choice.
unsigned int keptCodecTag(const AVCodecParameters* source, const AVOutputFormat* format) {
    unsigned int tag = 0;
    if (!format->codec_tag || av_codec_get_id(format->codec_tag, source->codec_tag) == source->codec_id ||
        !av_codec_get_tag2(format->codec_tag, source->codec_id, &tag))
        return source->codec_tag;
    return 0;
}

// What a player shows of a track beside its codec: timing, language, dispositions, display matrix (the
// rotation) and the other picture and sound descriptions, which travel as side data. No other tag.
void copyTrackDescription(const AVStream* source, AVStream* copy) {
    copy->avg_frame_rate = source->avg_frame_rate;
    copy->r_frame_rate = source->r_frame_rate;
    copy->sample_aspect_ratio = source->sample_aspect_ratio;
    copy->disposition = source->disposition;
    if (const std::string language = trackLanguage(source); language != kUndeterminedLanguage)
        if (av_dict_set(&copy->metadata, "language", language.c_str(), 0) < 0) throw std::bad_alloc();
    // The writer makes the video's timecode track anew from its start: a data track is never copied.
    if (const std::string timecode = trackTimecode(source); !timecode.empty())
        if (av_dict_set(&copy->metadata, "timecode", timecode.c_str(), 0) < 0) throw std::bad_alloc();
    for (int i = 0; i < source->nb_side_data; ++i) {
        const AVPacketSideData& data = source->side_data[i];
        uint8_t* into = av_stream_new_side_data(copy, data.type, data.size);
        if (!into) throw std::bad_alloc();
        std::memcpy(into, data.data, data.size);
    }
}

void copyTrackSetup(const AVStream* source, AVStream* copy, const AVOutputFormat* format, const RemuxFailure& failure) {
    failure.check(avcodec_parameters_copy(copy->codecpar, source->codecpar));
    copy->codecpar->codec_tag = keptCodecTag(source->codecpar, format);
    copy->time_base = source->time_base;
    copyTrackDescription(source, copy);
}

// The chapter marks with their titles and nothing else. They go into the QuickTime chapter track only:
// the Nero list in the user data would be metadata to the detection.
void copyChapters(const AVFormatContext* in, AVFormatContext* out) {
    if (in->nb_chapters == 0) return;
    out->chapters = static_cast<AVChapter**>(av_calloc(in->nb_chapters, sizeof(AVChapter*)));
    if (!out->chapters) throw std::bad_alloc();
    for (unsigned int i = 0; i < in->nb_chapters; ++i) {
        const AVChapter* source = in->chapters[i];
        auto* copy = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!copy) throw std::bad_alloc();
        out->chapters[out->nb_chapters++] = copy;
        copy->id = source->id;
        copy->time_base = source->time_base;
        copy->start = source->start;
        copy->end = source->end;
        const AVDictionaryEntry* title = av_dict_get(source->metadata, "title", nullptr, AV_DICT_MATCH_CASE);
        if (title && av_dict_set(&copy->metadata, "title", title->value, 0) < 0) throw std::bad_alloc();
    }
}

// The dispositions an output type writes down: an MPEG-4 file holds the roles (forced, commentary,
// captions, ...) as kind boxes, a QuickTime movie only whether a track is on.
int carriedDispositions(const AVOutputFormat* format) {
    if (std::strcmp(format->name, "mov") == 0) return AV_DISPOSITION_DEFAULT;
    return AV_DISPOSITION_DEFAULT | AV_DISPOSITION_DUB | AV_DISPOSITION_COMMENT | AV_DISPOSITION_FORCED |
           AV_DISPOSITION_HEARING_IMPAIRED | AV_DISPOSITION_VISUAL_IMPAIRED | AV_DISPOSITION_CAPTIONS |
           AV_DISPOSITION_DESCRIPTIONS;
}

// Whether every sample the demuxer's index lists lies inside the file: a sample table whose offsets or sizes
// point past its end (a lying stco or stsz) would stop the copy half way, so it is refused before anything
// is written.
bool samplesInside(const AVFormatContext* movie) {
    const int64_t fileSize = avio_size(movie->pb);
    if (fileSize < 0) return false;
    for (unsigned int i = 0; i < movie->nb_streams; ++i) {
        AVStream* stream = movie->streams[i];
        const int count = avformat_index_get_entries_count(stream);
        for (int at = 0; at < count; ++at) {
            const AVIndexEntry* sample = avformat_index_get_entry(stream, at);
            if (!sample || sample->pos < 0 || sample->pos > fileSize || sample->size > fileSize - sample->pos)
                return false;
        }
    }
    return true;
}

// Whether the writer can make the timecode track of each played video again: a timecode it can read at the
// video's rate. A timecode track no played video refers to (a cover picture's) goes like any data track.
bool timecodesCarried(const AVFormatContext* movie) {
    for (unsigned int i = 0; i < movie->nb_streams; ++i) {
        const AVStream* stream = movie->streams[i];
        const std::string timecode = trackTimecode(stream);
        AVTimecode parsed;
        if (!timecode.empty() && isPlayedTrack(stream) &&
            av_timecode_init_from_string(&parsed, stream->avg_frame_rate, timecode.c_str(), nullptr) < 0)
            return false;
    }
    return true;
}

}  // namespace

bool MovieRemuxer::carries(const AVStream* source, const AVOutputFormat* format) {
    if ((source->disposition & ~carriedDispositions(format)) != 0) return false;
    return outputHolds(source, format) || LosslessAudioTrack::suits(source, format);
}

MovieContent MovieRemuxer::remux(int inputDescriptor, const OutputOpener& openOutput,
                                 const MovieOutputFormat& format) const {
    m_token.throwIfCancelled();
    DescriptorIo input(inputDescriptor, DescriptorIo::Direction::reading, m_token);
    RemuxFailure failure(m_token);
    const AVIOInterruptCB interrupt{&remuxInterruptRequested, const_cast<CancellationToken*>(&m_token)};

    const InputFormatContext in = openMovieInput(input, m_token);
    if (!in) failure.raise();
    // The QuickTime demuxer leaves some codec setups incomplete (MPEG-4 Part 2 without its picture size);
    // the first packets complete them, as ffmpeg itself does before a stream copy.
    failure.check(avformat_find_stream_info(in.get(), nullptr));
    if (!samplesInside(in.get()) || !timecodesCarried(in.get())) failure.raise();

    const AVOutputFormat* outputFormat = av_guess_format(format.muxer, nullptr, nullptr);
    if (!outputFormat) failure.raise();
    std::optional<DescriptorIo> output;  // outlives the output context that writes through it
    AVFormatContext* allocated = nullptr;
    failure.check(avformat_alloc_output_context2(&allocated, outputFormat, nullptr, nullptr));
    const OutputFormatContext out(allocated);
    // Bit-exact: no encoder name and no time of writing go into the copy.
    out->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    out->interrupt_callback = interrupt;
    out->io_open = &refuseNestedOpen;

    // Every played track is copied, or there is no copy: a movie without its sound or subtitles is not the
    // user's movie. PCM that the output type cannot hold goes in as Apple Lossless, sample for sample.
    std::vector<int> trackOf(in->nb_streams, -1);
    std::vector<std::unique_ptr<LosslessAudioTrack>> reencoded(in->nb_streams);
    MovieContent content;
    for (unsigned int i = 0; i < in->nb_streams; ++i) {
        const AVStream* source = in->streams[i];
        if (!isPlayedTrack(source)) continue;
        if (!carries(source, outputFormat)) failure.raise();
        const bool held = outputHolds(source, outputFormat);
        AVStream* copy = avformat_new_stream(out.get(), nullptr);
        if (!copy) throw std::bad_alloc();
        if (held) {
            copyTrackSetup(source, copy, outputFormat, failure);
        } else {
            reencoded[i] = std::make_unique<LosslessAudioTrack>();
            failure.check(reencoded[i]->open(source, copy));
            copyTrackDescription(source, copy);
        }
        trackOf[i] = copy->index;
        MovieTrack track = movieTrackOf(source);
        track.type = copy->codecpar->codec_type;
        track.codec = copy->codecpar->codec_id;
        content.tracks.push_back(std::move(track));
    }
    if (out->nb_streams == 0) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    copyChapters(in.get(), out.get());
    for (unsigned int i = 0; i < out->nb_chapters; ++i) content.chapters.push_back(chapterOf(out->chapters[i]));

    const int outputDescriptor = openOutput();
    output.emplace(outputDescriptor, DescriptorIo::Direction::writing, m_token);
    failure.watchOutput(&*output);
    out->pb = output->context();

    LibavOptions muxerOptions;
    if (format.majorBrand) muxerOptions.set("brand", format.majorBrand);
    muxerOptions.set("movflags", "+disable_chpl");
    failure.check(avformat_write_header(out.get(), muxerOptions.get()));

    const Packet packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    quint64 count = 0;
    // Writes a packet of the copy's track `track`, its timestamps in `timeBase`.
    const auto writeTo = [&](int track, AVRational timeBase) {
        return [&, track, timeBase](AVPacket* written) {
            av_packet_rescale_ts(written, timeBase, out->streams[track]->time_base);
            written->stream_index = track;
            written->pos = -1;
            const int result = av_interleaved_write_frame(out.get(), written);
            if (result >= 0 && m_observer) m_observer(++count);
            return result;
        };
    };
    for (;;) {
        m_token.throwIfCancelled();
        const int read = av_read_frame(in.get(), packet.get());
        if (read == AVERROR_EOF) break;
        failure.check(read);
        const int track = size_t(packet->stream_index) < trackOf.size() ? trackOf[size_t(packet->stream_index)] : -1;
        if (track < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        if (LosslessAudioTrack* audio = reencoded[size_t(packet->stream_index)].get()) {
            failure.check(audio->feed(packet.get(), writeTo(track, audio->timeBase())));
            av_packet_unref(packet.get());
        } else {
            failure.check(writeTo(track, in->streams[packet->stream_index]->time_base)(packet.get()));
        }
    }
    for (unsigned int i = 0; i < in->nb_streams; ++i)
        if (reencoded[i]) failure.check(reencoded[i]->finish(writeTo(trackOf[i], reencoded[i]->timeBase())));
    // The demuxer ends at a read error as at the end of the file; a copy cut short there is no copy.
    if (input.systemError() != 0) failure.raise();
    failure.check(av_write_trailer(out.get()));
    avio_flush(out->pb);
    if (out->pb->error < 0) failure.raise();
    keepTrackSwitches(outputDescriptor, content.tracks);
    return content;
}

}  // namespace nuvra
