#include "Metadata/MovieRemuxer.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "Core/SystemError.h"
#include "Metadata/DescriptorIo.h"
#include "Metadata/LibavResources.h"
#include "Models/ArchiveError.h"

extern "C" {
#include <libavutil/log.h>
}

namespace nuvra {

namespace {

// FFmpeg's own log names files and prints to the terminal; our errors say what the user needs.
void silenceLibavLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int interruptRequested(void* opaque) { return static_cast<const CancellationToken*>(opaque)->isCancelled(); }

// Nothing may be opened beside the file we handed over: no data references, no playlists, no segments.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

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

bool isCopiedTrack(const AVStream* stream, const AVOutputFormat* format) {
    const AVCodecParameters* parameters = stream->codecpar;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    const AVMediaType type = parameters->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE) return false;
    if (parameters->codec_id == AV_CODEC_ID_NONE) return false;
    return avformat_query_codec(format, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 0;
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

void copyTrackSetup(const AVStream* source, AVStream* copy, const AVOutputFormat* format, const RemuxFailure& failure) {
    failure.check(avcodec_parameters_copy(copy->codecpar, source->codecpar));
    copy->codecpar->codec_tag = keptCodecTag(source->codecpar, format);
    copy->time_base = source->time_base;
    copy->avg_frame_rate = source->avg_frame_rate;
    copy->r_frame_rate = source->r_frame_rate;
    copy->sample_aspect_ratio = source->sample_aspect_ratio;
    copy->disposition = source->disposition;
    // The display matrix (rotation) and the other picture and sound descriptions travel as side data.
    for (int i = 0; i < source->nb_side_data; ++i) {
        const AVPacketSideData& data = source->side_data[i];
        uint8_t* into = av_stream_new_side_data(copy, data.type, data.size);
        if (!into) throw std::bad_alloc();
        std::memcpy(into, data.data, data.size);
    }
}

}  // namespace

void MovieRemuxer::remux(int inputDescriptor, const OutputOpener& openOutput, const MovieOutputFormat& format) const {
    silenceLibavLog();
    m_token.throwIfCancelled();
    DescriptorIo input(inputDescriptor, DescriptorIo::Direction::reading, m_token);
    RemuxFailure failure(m_token);
    const AVIOInterruptCB interrupt{&interruptRequested, const_cast<CancellationToken*>(&m_token)};

    // The QuickTime demuxer, never a probe: a playlist or a concatenation script named .mp4 is read as
    // a broken movie, not followed.
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) throw std::bad_alloc();
    opened->pb = input.context();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->interrupt_callback = interrupt;
    opened->io_open = &refuseNestedOpen;
    LibavOptions inputOptions;
    inputOptions.set("protocol_whitelist", "file");
    inputOptions.set("enable_drefs", "0");
    inputOptions.set("use_absolute_path", "0");
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, "", av_find_input_format("mov"), inputOptions.get()) < 0) failure.raise();
    const InputFormatContext in(opened);
    // The QuickTime demuxer leaves some codec setups incomplete (MPEG-4 Part 2 without its picture size);
    // the first packets complete them, as ffmpeg itself does before a stream copy.
    failure.check(avformat_find_stream_info(in.get(), nullptr));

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

    std::vector<int> trackOf(in->nb_streams, -1);
    for (unsigned int i = 0; i < in->nb_streams; ++i) {
        if (!isCopiedTrack(in->streams[i], outputFormat)) continue;
        AVStream* copy = avformat_new_stream(out.get(), nullptr);
        if (!copy) throw std::bad_alloc();
        copyTrackSetup(in->streams[i], copy, outputFormat, failure);
        trackOf[i] = copy->index;
    }
    if (out->nb_streams == 0) throw ArchiveError(ArchiveError::metadataSanitizationFailed);

    output.emplace(openOutput(), DescriptorIo::Direction::writing, m_token);
    failure.watchOutput(&*output);
    out->pb = output->context();

    LibavOptions muxerOptions;
    if (format.majorBrand) muxerOptions.set("brand", format.majorBrand);
    failure.check(avformat_write_header(out.get(), muxerOptions.get()));

    const Packet packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    quint64 written = 0;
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
        av_packet_rescale_ts(packet.get(), in->streams[packet->stream_index]->time_base,
                             out->streams[track]->time_base);
        packet->stream_index = track;
        packet->pos = -1;
        failure.check(av_interleaved_write_frame(out.get(), packet.get()));
        if (m_observer) m_observer(++written);
    }
    // The demuxer ends at a read error as at the end of the file; a copy cut short there is no copy.
    if (input.systemError() != 0) failure.raise();
    failure.check(av_write_trailer(out.get()));
    avio_flush(out->pb);
    if (out->pb->error < 0) failure.raise();
}

}  // namespace nuvra
