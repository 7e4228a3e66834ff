#pragma once

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PixelBuffer.h"

namespace nuvra::pictures {

// The pixels converted from the colour space of `iccProfile` to sRGB (RGB, or RGB with alpha when the
// input has alpha), so that the profile can be dropped without changing how the picture looks. A profile
// that cannot be used (damaged, or not for the pixels' colour model) leaves the pixels as they are.
PixelBuffer convertToSrgb(PixelBuffer pixels, Bytes iccProfile);

}  // namespace nuvra::pictures
