#pragma once

#include <cstdint>
#include <vector>

namespace nuvra::pictures {

// Decoded pixels at 8 or 16 bits a sample, rows packed without padding; 16-bit samples in the machine's
// byte order.
struct PixelBuffer {
    enum class Layout { gray, grayAlpha, rgb, rgba, cmyk, invertedCmyk };

    int width = 0;
    int height = 0;
    Layout layout = Layout::rgb;
    int bitsPerSample = 8;
    std::vector<uint8_t> data;

    static int channelsOf(Layout layout);
    int channels() const { return channelsOf(layout); }
    bool hasAlpha() const { return layout == Layout::grayAlpha || layout == Layout::rgba; }
    size_t rowBytes() const { return size_t(width) * size_t(channels()) * size_t(bitsPerSample / 8); }
};

}  // namespace nuvra::pictures
