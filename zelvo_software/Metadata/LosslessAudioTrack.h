#pragma once

#include <functional>

#include "Metadata/LibavResources.h"

namespace nuvra {

// Carries a linear PCM track into an output type that cannot hold PCM (an MPEG-4 file) by encoding it as
// Apple Lossless: every sample comes back as it went in. Integer PCM of 16 or 24 bits only, the sample
// sizes Apple Lossless stores exactly.
class LosslessAudioTrack {
public:
    // Whether `source` is such a track and the output type holds Apple Lossless.
    static bool suits(const AVStream* source, const AVOutputFormat* format);

    // Opens the decoder and the encoder and describes `copy` (the output's stream) as the encoder's.
    // Returns a negative FFmpeg error when either cannot be opened for the track.
    int open(const AVStream* source, AVStream* copy);

    ~LosslessAudioTrack();
    LosslessAudioTrack() = default;
    LosslessAudioTrack(const LosslessAudioTrack&) = delete;
    LosslessAudioTrack& operator=(const LosslessAudioTrack&) = delete;

    // Takes each encoded packet, its timestamps in timeBase(); returns a negative FFmpeg error to stop.
    using Writer = std::function<int(AVPacket*)>;

    // Decodes one packet of the source track and writes every frame it completes.
    int feed(const AVPacket* packet, const Writer& write);
    // Writes what is left once the source has ended.
    int finish(const Writer& write);

    AVRational timeBase() const;

private:
    int encodePending(const Writer& write);
    int drain(const Writer& write);
    int take(const AVFrame* decoded, const Writer& write);

    AVCodecContext* m_decoder = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_pending = nullptr;  // planar samples gathered up to the encoder's frame size
    AVPacket* m_encoded = nullptr;
    int64_t m_nextPts = AV_NOPTS_VALUE;  // in the encoder's time base
};

}  // namespace nuvra
