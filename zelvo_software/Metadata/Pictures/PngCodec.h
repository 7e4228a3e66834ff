#pragma once

#include <QByteArray>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PixelBuffer.h"

namespace nuvra::pictures {

// The samples of a PNG as stored, at 8 or 16 bits: no gamma or colour correction, so that a copy written
// with the source's colour chunks shows the same picture. A palette becomes RGB, a transparent colour an
// alpha channel, gray below 8 bits 8-bit gray. Throws ArchiveError::metadataSanitizationFailed for a
// picture that cannot be decoded or is too large.
PixelBuffer decodePng(Bytes source);

// A PNG of the pixels alone: header, image data and end, nothing else.
QByteArray encodePng(const PixelBuffer& pixels);

}  // namespace nuvra::pictures
