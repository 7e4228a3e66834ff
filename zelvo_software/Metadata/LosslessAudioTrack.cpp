/*
 * Re-encodes a PCM audio track as Apple Lossless, packet by packet. Call suits() first, then
 * open() once, feed() for each packet and finish() once at the end. Decoded samples are regrouped
 * in m_pending, because the encoder wants frames of its own fixed size whatever the packets hold;
 * each full frame is encoded and its packets go to the caller's writer. Errors come back as
 * negative FFmpeg codes, and a writer's negative result stops the work the same way.
 */
#include "Metadata/LosslessAudioTrack.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

namespace nuvra {

namespace {

struct PcmKind {
    AVCodecID codec;
    int bits;
};

// The PCM codecs QuickTime files carry ("twos", "sowt", "in24", "lpcm") whose samples Apple Lossless keeps.
constexpr std::array<PcmKind, 4> kKeptPcm = {{
    {AV_CODEC_ID_PCM_S16LE, 16},
    {AV_CODEC_ID_PCM_S16BE, 16},
    {AV_CODEC_ID_PCM_S24LE, 24},
    {AV_CODEC_ID_PCM_S24BE, 24},
}};

int bitsOf(AVCodecID codec) {
    for (const PcmKind& kind : kKeptPcm)
        if (kind.codec == codec) return kind.bits;
    // Zero doubles as "not a codec we keep"; suits() and open() both test for it.
    return 0;
}

// Copies samples [from, from + count) of an interleaved frame into the planar frame from `at`.
void deinterleave(const AVFrame* source, int from, AVFrame* into, int at, int count, int channels, int bytes) {
    // Offsets are in bytes: from sample 100 of 16-bit stereo, reading starts at 100 * 2 * 2 = 400.
    const uint8_t* samples = source->data[0] + size_t(from) * size_t(channels) * size_t(bytes);
    for (int channel = 0; channel < channels; ++channel) {
        // extended_data reaches every plane, while data holds only the first eight. A plane has
        // one channel, so the offset leaves the channel count out.
        uint8_t* plane = into->extended_data[channel] + size_t(at) * size_t(bytes);
        for (int i = 0; i < count; ++i)
            std::memcpy(plane + size_t(i) * size_t(bytes),
                        samples + (size_t(i) * size_t(channels) + size_t(channel)) * size_t(bytes), size_t(bytes));
    }
}

}  // namespace

bool LosslessAudioTrack::suits(const AVStream* source, const AVOutputFormat* format) {
    // The query gives 1 only when the container can hold the codec; a negative "not known" is
    // refused along with 0.
    return source->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && bitsOf(source->codecpar->codec_id) != 0 &&
           source->codecpar->ch_layout.nb_channels > 0 && source->codecpar->sample_rate > 0 &&
           avformat_query_codec(format, AV_CODEC_ID_ALAC, FF_COMPLIANCE_NORMAL) == 1;
}

// Returns at the first failure and leaves what it has allocated in the members, for the destructor
// to free.
int LosslessAudioTrack::open(const AVStream* source, AVStream* copy) {
    const AVCodecParameters* parameters = source->codecpar;
    const int bits = bitsOf(parameters->codec_id);
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_ALAC);
    if (bits == 0 || !decoder || !encoder) return AVERROR_DECODER_NOT_FOUND;
    m_decoder = avcodec_alloc_context3(decoder);
    m_encoder = avcodec_alloc_context3(encoder);
    m_decoded = av_frame_alloc();
    m_pending = av_frame_alloc();
    m_encoded = av_packet_alloc();
    if (!m_decoder || !m_encoder || !m_decoded || !m_pending || !m_encoded) return AVERROR(ENOMEM);

    int result = avcodec_parameters_to_context(m_decoder, parameters);
    if (result < 0) return result;
    // The codec parameters carry no time base, and take() needs this one to convert the first
    // timestamp.
    m_decoder->pkt_timebase = source->time_base;
    if ((result = avcodec_open2(m_decoder, decoder, nullptr)) < 0) return result;
    // The PCM decoders give interleaved integers of the stored width.
    const AVSampleFormat decoded = bits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    // take() copies raw bytes without converting them, so any other sample format has to be
    // refused here.
    if (m_decoder->sample_fmt != decoded) return AVERROR_PATCHWELCOME;

    m_encoder->sample_fmt = bits == 16 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S32P;
    // 24-bit sound travels in 32-bit samples, so the format alone does not tell the encoder the
    // true width.
    m_encoder->bits_per_raw_sample = bits;
    m_encoder->sample_rate = m_decoder->sample_rate;
    // One tick is one sample, which lets encodePending() advance the timestamp by a plain sample
    // count.
    m_encoder->time_base = {1, m_decoder->sample_rate};
    // An unspecified order gives only a number of channels; the encoder gets the usual layout for
    // that number.
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&m_encoder->ch_layout, m_decoder->ch_layout.nb_channels);
    } else if ((result = av_channel_layout_copy(&m_encoder->ch_layout, &m_decoder->ch_layout)) < 0) {
        return result;
    }
    if ((result = avcodec_open2(m_encoder, encoder, nullptr)) < 0) return result;
    // Only after the encoder is open: opening it creates the extradata that the copy's header must
    // carry.
    if ((result = avcodec_parameters_from_context(copy->codecpar, m_encoder)) < 0) return result;
    copy->time_base = m_encoder->time_base;

    m_pending->format = m_encoder->sample_fmt;
    // The full size is set just for the buffer's allocation. From the reset to 0 below, nb_samples
    // counts the samples filled in so far.
    m_pending->nb_samples = m_encoder->frame_size;
    if ((result = av_channel_layout_copy(&m_pending->ch_layout, &m_encoder->ch_layout)) < 0) return result;
    m_pending->sample_rate = m_encoder->sample_rate;
    if ((result = av_frame_get_buffer(m_pending, 0)) < 0) return result;
    m_pending->nb_samples = 0;
    return 0;
}

LosslessAudioTrack::~LosslessAudioTrack() {
    avcodec_free_context(&m_decoder);
    avcodec_free_context(&m_encoder);
    av_frame_free(&m_decoded);
    av_frame_free(&m_pending);
    av_packet_free(&m_encoded);
}

AVRational LosslessAudioTrack::timeBase() const { return m_encoder->time_base; }

int LosslessAudioTrack::feed(const AVPacket* packet, const Writer& write) {
    int result = avcodec_send_packet(m_decoder, packet);
    if (result < 0) return result;
    // Emptying the decoder after each packet leaves it ready to accept the next one.
    for (;;) {
        result = avcodec_receive_frame(m_decoder, m_decoded);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
        if (result < 0) return result;
        result = take(m_decoded, write);
        av_frame_unref(m_decoded);
        if (result < 0) return result;
    }
}

int LosslessAudioTrack::take(const AVFrame* decoded, const Writer& write) {
    // The encoder's format is planar and the decoded one interleaved, so the comparison uses the
    // packed twin: S16P is matched against S16.
    if (decoded->format != av_get_packed_sample_fmt(m_encoder->sample_fmt) ||
        decoded->ch_layout.nb_channels != m_encoder->ch_layout.nb_channels ||
        decoded->sample_rate != m_encoder->sample_rate)
        return AVERROR_INVALIDDATA;  // the track changed its sound midway
    // Only the first frame's timestamp is used, and later ones follow from counting samples. A
    // first pts of 300 in 1/600 s becomes 24000 at 48000 Hz.
    if (m_nextPts == AV_NOPTS_VALUE)
        m_nextPts = decoded->pts == AV_NOPTS_VALUE
                        ? 0
                        : av_rescale_q(decoded->pts, m_decoder->pkt_timebase, m_encoder->time_base);
    const int channels = m_encoder->ch_layout.nb_channels;
    const int bytes = av_get_bytes_per_sample(m_encoder->sample_fmt);
    for (int used = 0; used < decoded->nb_samples;) {
        // Takes what still fits. With a frame size of 4096, 4000 samples pending and 1024 decoded,
        // the first round copies 96 and encodes, and the second leaves 928 pending.
        const int count = std::min(decoded->nb_samples - used, m_encoder->frame_size - m_pending->nb_samples);
        deinterleave(decoded, used, m_pending, m_pending->nb_samples, count, channels, bytes);
        m_pending->nb_samples += count;
        used += count;
        if (m_pending->nb_samples == m_encoder->frame_size) {
            if (const int result = encodePending(write); result < 0) return result;
        }
    }
    return 0;
}

int LosslessAudioTrack::encodePending(const Writer& write) {
    int result = av_frame_make_writable(m_pending);
    if (result < 0) return result;
    m_pending->pts = m_nextPts;
    // Advances by the samples really held: a full frame of 4096 starting at 24000 puts the next at
    // 28096.
    m_nextPts += m_pending->nb_samples;
    if ((result = avcodec_send_frame(m_encoder, m_pending)) < 0) return result;
    // The encoder holds on to the frame's buffer; the next samples go into a buffer of our own.
    const int frameSize = m_encoder->frame_size;
    av_frame_unref(m_pending);
    // The unref also cleared the frame's fields, so format, size, layout and rate must be set
    // again before a buffer can be allocated.
    m_pending->format = m_encoder->sample_fmt;
    m_pending->nb_samples = frameSize;
    if ((result = av_channel_layout_copy(&m_pending->ch_layout, &m_encoder->ch_layout)) < 0) return result;
    m_pending->sample_rate = m_encoder->sample_rate;
    if ((result = av_frame_get_buffer(m_pending, 0)) < 0) return result;
    m_pending->nb_samples = 0;
    return drain(write);
}

int LosslessAudioTrack::drain(const Writer& write) {
    for (;;) {
        int result = avcodec_receive_packet(m_encoder, m_encoded);
        // The encoder wants more samples, or is fully flushed after finish(); neither is an error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
        if (result < 0) return result;
        result = write(m_encoded);
        // The packet is released right after the write, so a writer that needs the data longer
        // must take its own reference.
        av_packet_unref(m_encoded);
        if (result < 0) return result;
    }
}

int LosslessAudioTrack::finish(const Writer& write) {
    // A null packet starts the decoder's draining, after which it accepts no more packets: feed()
    // must not follow.
    int result = avcodec_send_packet(m_decoder, nullptr);
    if (result < 0) return result;
    for (;;) {
        result = avcodec_receive_frame(m_decoder, m_decoded);
        if (result == AVERROR_EOF || result == AVERROR(EAGAIN)) break;
        if (result < 0) return result;
        result = take(m_decoded, write);
        av_frame_unref(m_decoded);
        if (result < 0) return result;
    }
    // Only the last frame may be short, so the remainder is encoded once the decoder is empty and
    // before the null frame flushes the encoder.
    if (m_pending->nb_samples > 0 && (result = encodePending(write)) < 0) return result;
    if ((result = avcodec_send_frame(m_encoder, nullptr)) < 0) return result;
    return drain(write);
}

}  // namespace nuvra
