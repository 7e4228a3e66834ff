#pragma once

#include <QByteArray>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// The ICC profile a JPEG carries in its APP2 chunks, reassembled in sequence order; empty when there is
// none or the chunks do not form one whole profile.
QByteArray jpegIccProfile(Bytes file);

// APP2 segments that carry `profile` (cut into chunks of at most 65,519 bytes), ready to go after SOI.
QByteArray jpegIccSegments(const QByteArray& profile);

}  // namespace nuvra::pictures
