#pragma once

// Owners of FFmpeg's objects, each freed by the call FFmpeg names for it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <memory>

namespace nuvra {

struct InputFormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// An input context opened with avformat_open_input (or allocated for it).
using InputFormatContext = std::unique_ptr<AVFormatContext, InputFormatContextDeleter>;

struct OutputFormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// An output context; its I/O context is owned separately.
using OutputFormatContext = std::unique_ptr<AVFormatContext, OutputFormatContextDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// A dictionary of options, freed with whatever FFmpeg left in it.
class LibavOptions {
public:
    LibavOptions() = default;
    ~LibavOptions() { av_dict_free(&m_dictionary); }
    LibavOptions(const LibavOptions&) = delete;
    LibavOptions& operator=(const LibavOptions&) = delete;

    void set(const char* key, const char* value) { av_dict_set(&m_dictionary, key, value, 0); }
    AVDictionary** get() { return &m_dictionary; }

private:
    AVDictionary* m_dictionary = nullptr;
};

}  // namespace nuvra
