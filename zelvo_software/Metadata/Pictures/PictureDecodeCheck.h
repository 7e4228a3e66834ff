#pragma once

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureFormat.h"

namespace nuvra::pictures {

enum class DecodeCheck {
    decodes,   // the whole picture decoded
    tooLarge,  // its header gives more pixels than kMaxDecodedPixels: nothing was decoded
    broken,    // the header or the picture data does not decode
};

// Whether the JPEG or PNG `source` holds a whole picture, decoded and thrown away while holding little
// memory: a JPEG's every scan is entropy-decoded and inverse-transformed at an eighth of its size (the
// scaling libjpeg-turbo does in the inverse DCT), a PNG is inflated and unfiltered one row at a time into
// a single row's buffer, its end and checksums read. The header's size is bounded before anything is
// decoded. A JPEG that decodes with warnings only (stray bytes, no end marker) decodes, as the re-encoder
// takes it. Any other format is `broken`.
DecodeCheck checkDecoding(Bytes source, PictureFormat format);

}  // namespace nuvra::pictures
