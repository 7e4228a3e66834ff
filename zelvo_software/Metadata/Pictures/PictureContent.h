#pragma once

#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFindings.h"
#include "Metadata/Pictures/PictureFormat.h"
#include "Metadata/Pictures/PictureSignature.h"

namespace nuvra::pictures {

// What a picture's bytes carry, read in the format of their signature.
PictureFindings pictureFindings(Bytes bytes);

}  // namespace nuvra::pictures
