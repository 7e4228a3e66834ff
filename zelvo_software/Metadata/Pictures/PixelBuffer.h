#pragma once

#include <cstdint>
#include <vector>

namespace nuvra::pictures {

// Decoded 8-bit pixels, rows packed without padding.
struct PixelBuffer {
    enum class Layout { gray, grayAlpha, rgb, rgba, cmyk, invertedCmyk };

    int width = 0;
    int height = 0;
    Layout layout = Layout::rgb;
    std::vector<uint8_t> data;

    static int channelsOf(Layout layout);
    int channels() const { return channelsOf(layout); }
    size_t rowBytes() const { return size_t(width) * size_t(channels()); }
};

}  // namespace nuvra::pictures
