/*
 * Converts decoded pixels to sRGB through lcms2, or hands them back as they came when the profile
 * cannot serve. convertToSrgb opens the ICC profile, asks formatsFor which lcms2 formats and
 * output layout go with the pixels' layout, checks that profile and pixels share a colour model,
 * then transforms row by row into a new buffer. The input is not altered on the way, so each early
 * return yields the original picture.
 */
#include "Metadata/Pictures/SrgbConversion.h"

#include <lcms2.h>

#include <memory>

namespace nuvra::pictures {
namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

struct Formats {
    cmsUInt32Number input;
    cmsUInt32Number output;
    PixelBuffer::Layout outputLayout;
    cmsColorSpaceSignature space;
};

// Gray and CMYK come out as RGB, while a layout with alpha comes out as RGBA. For example, 16-bit
// grayAlpha is read as TYPE_GRAYA_16 and written as TYPE_RGBA_16, and its profile has to be a gray
// one.
Formats formatsFor(PixelBuffer::Layout layout, bool wide) {
    using L = PixelBuffer::Layout;
    switch (layout) {
        case L::gray:
            return wide ? Formats{TYPE_GRAY_16, TYPE_RGB_16, L::rgb, cmsSigGrayData}
                        : Formats{TYPE_GRAY_8, TYPE_RGB_8, L::rgb, cmsSigGrayData};
        case L::grayAlpha:
            return wide ? Formats{TYPE_GRAYA_16, TYPE_RGBA_16, L::rgba, cmsSigGrayData}
                        : Formats{TYPE_GRAYA_8, TYPE_RGBA_8, L::rgba, cmsSigGrayData};
        case L::rgb:
            break;
        case L::rgba:
            return wide ? Formats{TYPE_RGBA_16, TYPE_RGBA_16, L::rgba, cmsSigRgbData}
                        : Formats{TYPE_RGBA_8, TYPE_RGBA_8, L::rgba, cmsSigRgbData};
        case L::cmyk:
            return wide ? Formats{TYPE_CMYK_16, TYPE_RGB_16, L::rgb, cmsSigCmykData}
                        : Formats{TYPE_CMYK_8, TYPE_RGB_8, L::rgb, cmsSigCmykData};
        // The _REV formats make lcms2 undo the inverted ink values while reading, so no separate
        // pass over the pixels is needed.
        case L::invertedCmyk:
            return wide ? Formats{TYPE_CMYK_16_REV, TYPE_RGB_16, L::rgb, cmsSigCmykData}
                        : Formats{TYPE_CMYK_8_REV, TYPE_RGB_8, L::rgb, cmsSigCmykData};
    }
    return wide ? Formats{TYPE_RGB_16, TYPE_RGB_16, L::rgb, cmsSigRgbData}
                : Formats{TYPE_RGB_8, TYPE_RGB_8, L::rgb, cmsSigRgbData};
}

}  // namespace

int PixelBuffer::channelsOf(Layout layout) {
    switch (layout) {
        case Layout::gray:
            return 1;
        case Layout::grayAlpha:
            return 2;
        case Layout::rgb:
            return 3;
        case Layout::rgba:
        case Layout::cmyk:
        case Layout::invertedCmyk:
            return 4;
    }
    return 3;
}

PixelBuffer convertToSrgb(PixelBuffer pixels, Bytes iccProfile) {
    // lcms2 takes the length as 32 bits; a longer profile would be cut short by the cast below.
    if (iccProfile.empty() || iccProfile.size() > UINT32_MAX) return pixels;
    cmsContext context = nullptr;  // the global context; lcms2 is thread-safe with it for these calls
    Profile source(cmsOpenProfileFromMemTHR(context, iccProfile.data(), cmsUInt32Number(iccProfile.size())));
    if (!source) return pixels;
    const Formats formats = formatsFor(pixels.layout, pixels.bitsPerSample == 16);
    // A transform reads pixels in the profile's own colour model, so an RGB profile attached to
    // gray or CMYK pixels is ignored.
    if (cmsGetColorSpace(source.get()) != formats.space) return pixels;
    Profile srgb(cmsCreate_sRGBProfileTHR(context));
    // lcms2 does not carry extra channels across unless told to, so without this flag the alpha
    // values would be lost.
    const cmsUInt32Number flags = T_EXTRA(formats.input) > 0 ? cmsFLAGS_COPY_ALPHA : 0;
    Transform transform(cmsCreateTransformTHR(context, source.get(), formats.input, srgb.get(), formats.output,
                                              INTENT_PERCEPTUAL, flags));
    if (!transform) return pixels;
    PixelBuffer out;
    out.width = pixels.width;
    out.height = pixels.height;
    out.layout = formats.outputLayout;
    out.bitsPerSample = pixels.bitsPerSample;
    out.data.resize(out.rowBytes() * size_t(out.height));
    // Input and output rows can differ in length, as when four CMYK channels become three, so each
    // buffer is stepped by its own rowBytes().
    for (int row = 0; row < pixels.height; ++row) {
        cmsDoTransform(transform.get(), pixels.data.data() + size_t(row) * pixels.rowBytes(),
                       out.data.data() + size_t(row) * out.rowBytes(), cmsUInt32Number(pixels.width));
    }
    return out;
}

}  // namespace nuvra::pictures
