#pragma once

#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFindings.h"
#include "Metadata/Pictures/PictureFormat.h"

namespace nuvra::pictures {

// The format the bytes are written in, by their signature (a PNG named .jpg is a PNG); nothing when they
// are no picture of a handled format.
std::optional<PictureFormat> sniffPictureFormat(Bytes bytes);

// What a picture's bytes carry, read in the format of their signature.
PictureFindings pictureFindings(Bytes bytes);

}  // namespace nuvra::pictures
