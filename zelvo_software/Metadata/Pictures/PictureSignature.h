#pragma once

#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFormat.h"

namespace nuvra::pictures {

// The format the bytes are written in, by their signature (a PNG named .jpg is a PNG); nothing when they
// are no picture of a handled format. Our own code: no decoder reads them.
std::optional<PictureFormat> sniffPictureFormat(Bytes bytes);

}  // namespace nuvra::pictures
